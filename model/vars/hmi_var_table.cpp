/*
 * Turns the variable table's text columns into numbers and works out where each row sits in the
 * variable bank. Address texts are parsed by parseDecimal, narrowed to 32 bits by panelAddress,
 * then checked against the bank using the row's width. Every per-row look-up first checks that the
 * index is in range and that the columns are parallel. VarBindingSnapshot caches varBindingOf for
 * every row, rowsByName maps rows between two versions of a table, and findOrAddVarRow appends a
 * new row at an address derived from the used memory.
 */
#include "model/vars/hmi_var_table.h"

#include "model/vars/var_bank.h"
#include "model/vars/var_table_texts.h"
#include "model/vars/var_types.h"

#include <algorithm>
#include <cstdint>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

namespace qv {

std::optional<std::int64_t> parseDecimal(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // Only '+' is stripped here. A '-' is left for from_chars, which accepts a leading minus but
    // not a plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, a value outside int64 and trailing characters all give nullopt. So " 12 " gives
    // 12, while "12a" and a lone "+" give nullopt.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

namespace {
bool isRow(const HmiVarTable& table, std::int64_t row)
{
    // The IsParallel check lets callers index any column with the row once this passes.
    return row >= 0 && static_cast<std::size_t>(row) < table.size() && table.IsParallel();
}

// Addresses are 32-bit on the panel: a text beyond that range names no place.
std::optional<std::int32_t> panelAddress(std::string_view text)
{
    const auto address = parseDecimal(text);
    if (!address || *address < INT32_MIN || *address > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(*address);
}
} // namespace

int varRowWidth(std::string_view typeName)
{
    const int width = hmiVarTypeWidth(typeName);
    // hmiVarTypeWidth returns 0 for a type text it does not know.
    return width != 0 ? width : 4;
}

namespace {
// The row's address when its bytes lie inside the bank.
std::optional<std::int32_t> addressInBank(const HmiVarTable& table, std::size_t r)
{
    const auto address = panelAddress(table.address[r]);
    if (!address || !isValidVarRange(*address, varRowWidth(table.type[r])))
        return std::nullopt;
    return address;
}
} // namespace

VarBinding varBindingOf(const HmiVarTable& table, std::int64_t row)
{
    if (!isRow(table, row))
        return {};
    const auto r = static_cast<std::size_t>(row);
    // The type comes from hmiVarTypeCode and may be nullopt even when the address is bound.
    return {addressInBank(table, r).value_or(-1), hmiVarTypeCode(table.type[r])};
}

std::vector<std::size_t> varRowsOutsideBank(const HmiVarTable& table)
{
    std::vector<std::size_t> rows;
    if (!table.IsParallel())
        return rows;
    for (std::size_t r = 0; r < table.size(); ++r)
        if (parseDecimal(table.address[r]) && !addressInBank(table, r))
            rows.push_back(r);
    return rows;
}

VarBindingSnapshot::VarBindingSnapshot(const HmiVarTable& table)
{
    // A table whose columns disagree binds no row, as varBindingOf answers for it.
    if (!table.IsParallel())
        return;
    rows_.reserve(table.size());
    for (std::size_t row = 0; row < table.size(); ++row)
        rows_.push_back(varBindingOf(table, static_cast<std::int64_t>(row)));
}

std::optional<VarExtent> varExtentOf(const HmiVarTable& table, std::int64_t row)
{
    if (!isRow(table, row))
        return std::nullopt;
    const auto r = static_cast<std::size_t>(row);
    const auto address = panelAddress(table.address[r]);
    const int width = hmiVarTypeWidth(table.type[r]);
    if (!address || width == 0)
        return std::nullopt;
    return VarExtent{*address, width};
}

std::int64_t varTableEnd(const HmiVarTable& table)
{
    std::int64_t end = 0;
    for (const std::string& text : table.address)
        if (const auto address = parseDecimal(text)) // a wild address keeps the table full, never wraps
            end = std::max(end, clampToPanelAddress(*address) + 4);
    // This rounds up to a multiple of 4, so 14 becomes (14 + 3) / 4 * 4 = 16.
    return (end + 3) / 4 * 4;
}

std::optional<int> findVarRow(const HmiVarTable& table, std::string_view name)
{
    const auto it = std::find(table.name.begin(), table.name.end(), name);
    if (it == table.name.end())
        return std::nullopt;
    return static_cast<int>(it - table.name.begin());
}

std::vector<std::int32_t> rowsByName(const HmiVarTable& from, const HmiVarTable& to)
{
    std::unordered_map<std::string_view, std::int32_t> inTo;
    // The walk runs backwards so that an earlier row of a duplicated name overwrites a later one.
    for (std::size_t i = to.size(); i-- > 0;)
        inTo[to.name[i]] = static_cast<std::int32_t>(i); // the first row of a name wins
    const std::unordered_set<std::string_view> inFrom(from.name.begin(), from.name.end());
    std::vector<std::int32_t> rows(from.size(), -1);
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (const auto it = inTo.find(from.name[i]); it != inTo.end())
            rows[i] = it->second;
        else if (i < to.size() && !inFrom.count(to.name[i]))
            rows[i] = static_cast<std::int32_t>(i);
    }
    return rows;
}

Result<AddedVar> findOrAddVarRow(HmiVarTable& table, std::string_view type, std::string_view name,
                                 std::string_view initial, std::string_view description, std::int64_t memorySize)
{
    if (const auto row = findVarRow(table, name))
        return AddedVar{*row, false};
    // GetVariableMemorySize reports twice the used end, so halving it gives the end of the used
    // memory as the new row's address.
    const std::int64_t address = memorySize / 2;
    // The check uses the width of the requested type, and the table is left untouched when it
    // fails.
    if (!isValidVarRange(address, varRowWidth(type)))
        return Failure{std::string(var_table::text::kMemoryFull).append(name)};
    table.AppendRow(std::to_string(address), std::string(type), std::string(name), std::string(initial),
                    std::string(description));
    return AddedVar{static_cast<int>(table.size() - 1), true};
}

} // namespace qv
