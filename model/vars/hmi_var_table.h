#pragma once
// Look-ups over the project's variable table (the five columns of the project document):
// row index to address and type, the end of the used memory, find-or-add by name.
#include "model/document/draw_doc.h"
#include "model/params/var_refs.h"
#include "platform/report/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A decimal integer with optional sign and surrounding blanks; nullopt for anything else
// (the table's texts are typed by users and read from files).
std::optional<std::int64_t> parseDecimal(std::string_view text);

// The bytes a row takes in the variable memory: its type's width, or 4 (what the memory
// gives every variable) when the type text is none of the six.
int varRowWidth(std::string_view typeName);

// Address and type of a row: address -1 and type 0 for an index outside the table; an
// address text that is no number, or whose bytes (varRowWidth) do not lie inside the 64 KiB
// bank, gives -1 too (unbound, as a missing variable is: never address 0 by accident, never
// an address past the bank); a type text that is none of the six gives type nullopt (the
// caller keeps its cached type).
VarBinding varBindingOf(const HmiVarTable& table, std::int64_t row);

// The rows whose address is a number but whose bytes do not lie inside the bank, in order.
std::vector<std::size_t> varRowsOutsideBank(const HmiVarTable& table);

// Every row's binding worked out once, for a walk that resolves many references against a
// table that stays as it is meanwhile (the simulation rebuild): the same answers as
// varBindingOf without parsing a row's texts again for each reference.
class VarBindingSnapshot {
public:
    explicit VarBindingSnapshot(const HmiVarTable& table);
    VarBinding operator()(std::int64_t row) const
    {
        return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? rows_[static_cast<std::size_t>(row)]
                                                                         : VarBinding{};
    }

private:
    std::vector<VarBinding> rows_;
};

// Address and width (by the row's type) of a bound row; nullopt for an unbound row, an
// address that is no number or lies outside the 32-bit range, or an unknown type.
std::optional<VarExtent> varExtentOf(const HmiVarTable& table, std::int64_t row);

// The largest (address + 4) over all rows, rounded up to a multiple of 4 (0 when empty).
// Addresses beyond the 32-bit range count as its edge, so the table reads as full.
std::int64_t varTableEnd(const HmiVarTable& table);

// Index of the first row named `name` exactly, or nullopt.
std::optional<int> findVarRow(const HmiVarTable& table, std::string_view name);

// Where each row of `from` lies in `to`, by the variable it holds: the row of the same name;
// else, when `to`'s row at the same place bears a name `from` lacks, that row (a variable
// renamed where it stood); else -1 (the variable is gone).
std::vector<std::int32_t> rowsByName(const HmiVarTable& from, const HmiVarTable& to);

// The row a variable was found at or added as.
struct AddedVar {
    int row = -1;
    bool created = false;
};

// The row named `name`, else a new row at address `memorySize / 2` (the used memory as
// GetVariableMemorySize gives it). Refused (GBK), with the table unchanged, when the
// variable would not fit in the 64 KiB memory (a type none of the six counts 4 bytes).
Result<AddedVar> findOrAddVarRow(HmiVarTable& table, std::string_view type, std::string_view name,
                                 std::string_view initial, std::string_view description, std::int64_t memorySize);

} // namespace qv
