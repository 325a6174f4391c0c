/*
 * Maps each service code the 8051 program can request to its handler and a third flag field, kept
 * in one constant table. The lookup builds a 256-slot index from that table once, on its first
 * call, and then answers each request with a single array read.
 */
#include <array>

#include "sim/services/panel_service_state.h"

namespace qv::sim {
namespace {

// Each code must fit in 0..255 to index the 256-slot array, and each should appear once, since
// when building the index a later entry with the same code overwrites an earlier one; codes left
// out, such as 2 or 4, find no handler.
constexpr Mc8051ServiceEntry kServices[] = {
    {1, ServeRefreshMode, false},
    {3, ServeTimer0Period, false},
    {5, ServeTextToPort1, false},
    {6, ServeTextToPort2, false},
    {16, ServeSaveVariables, false},
    {17, ServeLoadVariables, true},
    {18, ServeOpenRecordFile, false},
    {19, ServeCloseRecordFile, false},
    {20, ServeAppendRecord, false},
    {21, ServeReadRecord, true},
    {22, ServeRecordCount, false},
    {23, ServeRewriteRecord, false},
    {24, ServeDeleteRecord, false},
    {25, ServeOpenFile, false},
    {26, ServeCloseFile, false},
    {27, ServeSeekFile, false},
    {28, ServeFileSize, false},
    {29, ServeWriteFile, false},
    {30, ServeReadFile, false},
    {31, ServeDeleteFile, false},
    {32, ServeIntegerToText, false},
    {33, ServeFormatNumber, true},
    {34, ServeCopyText, true},
    {35, ServeMoveMemory, true},
    {39, ServeVariableArithmetic, true},
    {40, ServeSecondsToTime, true},
    {48, ServePolarToPoint, true},
    {65, ServeSound, false}, // marks its own sub-code 3
    {80, ServePlcWrite, false},
    {81, ServePlcBusy, false},
    {97, ServePicture, false},
    {98, ServeScaleByFloat, true},
};

} // namespace

// The span views the whole static array, so it stays valid for the life of the program.
std::span<const Mc8051ServiceEntry> mc8051ServiceTable() { return kServices; }

const Mc8051ServiceEntry* findMc8051Service(std::uint8_t code)
{
    // A function-local static is initialised once, on the first call; the value-initialised array
    // leaves every slot without an entry as nullptr.
    static const std::array<const Mc8051ServiceEntry*, 256> byCode = [] {
        std::array<const Mc8051ServiceEntry*, 256> index{};
        for (const Mc8051ServiceEntry& entry : kServices)
            index[entry.code] = &entry;
        return index;
    }();
    // For example, code 65 gives the ServeSound entry and code 2 gives nullptr.
    return byCode[code];
}

} // namespace qv::sim
