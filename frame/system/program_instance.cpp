/*
 * Keeps one process-wide pointer in a function-local static, null until it is set; the getters
 * read it and nothing here owns it.
 */
#include "frame/system/program_instance.h"

namespace {

ProgramInstance*& Current() {
    static ProgramInstance* instance = nullptr;
    return instance;
}

}  // namespace

ProgramInstance* GetProgramInstance() {
    return Current();
}

void SetProgramInstance(ProgramInstance* instance) {
    Current() = instance;
}

tess::window::WindowSystem* GetProgramWindows() {
    const ProgramInstance* instance = Current();
    return instance ? instance->windows : nullptr;
}
