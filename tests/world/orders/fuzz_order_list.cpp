// Any bytes as a saved order queue (what follows its "SDOQ" header), read by the order list
// reader: it may refuse them; a queue it takes has its targets
// looked up, and saving it and reading it back gives the same saved bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/world/memory_stream.h"
#include "world/orders/order_list.h"

namespace {

std::vector<uint8_t> Saved(const OrderList& list) {
    MemoryStream out;
    if (!SaveOrderList(list, out)) __builtin_trap();
    return out.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryStream in;
    in.bytes.assign(data, data + size);
    OrderList list;
    OrderList_Init(list);
    if (!LoadOrderList(list, in)) {
        if (list.head != nullptr) OrderList_Clear(list);
        return 0;
    }
    OrderList_ResolveTargets(list);
    const std::vector<uint8_t> saved = Saved(list);

    MemoryStream again;
    again.bytes = saved;
    again.readOffset = OrderChunkHeaderSize;  // behind "SDOQ"
    OrderList back;
    OrderList_Init(back);
    if (!LoadOrderList(back, again) || Saved(back) != saved) __builtin_trap();
    OrderList_Clear(back);
    OrderList_Clear(list);
    return 0;
}
