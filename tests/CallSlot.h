#pragma once
// The extraction library's view of the progress interfaces, as C code has it:
// slot N of the table of functions the object's first pointer points at, each
// taking the object in ECX.

template <class Result, class... Arguments>
Result CallSlot(void* object, int slot, Arguments... arguments)
{
    using Function = Result(__attribute__((thiscall)) *)(void*, Arguments...);
    void** table = *static_cast<void***>(object);
    return reinterpret_cast<Function>(table[slot])(object, arguments...);
}
