// What the minimap's layer drawings share: a layer picture held locked while it is written, the
// copy of the blank layer, and the scaling between cells and pixels.
#pragma once

#include <cstdint>

namespace minimap_layers {

// Locks a layer picture for writing; false (operator bool) when the lock fails. The picture is
// unlocked when the object goes.
class LockedLayer {
public:
    explicit LockedLayer(int32_t picture);
    ~LockedLayer();
    LockedLayer(const LockedLayer&) = delete;
    LockedLayer& operator=(const LockedLayer&) = delete;
    explicit operator bool() const { return pixels_ != nullptr; }
    uint16_t* Row(int y) { return reinterpret_cast<uint16_t*>(pixels_ + y * pitch_); }
    // Copies the blank layer over the whole picture.
    void ClearToBlank();
    // A square of `size` pixels with its corner at (x, y), cut at the picture's edges.
    void Square(int x, int y, int size, uint16_t colour);

private:
    int32_t picture_;
    uint8_t* pixels_ = nullptr;
    int32_t pitch_ = 0;
};

// Copies the blank layer into a picture; false when it cannot be locked.
bool ClearLayer(int32_t picture);

// The pixel of a cell on an axis of `cells` cells, and the first pixel that shows the cell (the
// picture's side for the cell past the last).
inline int PixelOfCell(int cell, int cells, int side) {
    return cells > 0 ? cell * side / cells : 0;
}
inline int FirstPixelOfCell(int cell, int cells) {
    return cells > 0 ? (cell * 128 + cells - 1) / cells : 0;
}

}  // namespace minimap_layers
