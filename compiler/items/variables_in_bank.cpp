/*
 * Walks the control's switched-on variable references. It refuses the control at the first one
 * whose row lies in the project's parallel table and whose binding address is negative while its
 * stored address text parses as a decimal number. The refusal message names that variable and its
 * address text.
 */
#include "compiler/items/variables_in_bank.h"

#include "compiler/compile/compile_context.h"
#include "compiler/items/item_record.h"
#include "model/params/var_refs.h"
#include "model/vars/hmi_var_table.h"

namespace qv::items {

bool checkVariablesInBank(screen::ItemCompileArgs& a)
{
    const HmiVarTable& table = a.ctx.input().variables;
    const CDrawObj& o = a.control;
    for (const VarRefField& ref : varRefsOf(o.Kind(), o.m_Params)) {
        if (!ref.on(o.m_Params))
            continue;
        const std::int32_t row = ref.indexIn(o.m_Params);
        // Unbound references and rows the table lacks are the item compilers' to refuse.
        if (row < 0 || static_cast<std::size_t>(row) >= table.size() || !table.IsParallel())
            continue;
        const auto r = static_cast<std::size_t>(row);
        // A non-negative binding address, or address text that parses as no decimal number, lets
        // the reference pass.
        if (varBindingOf(table, row).address >= 0 || !parseDecimal(table.address[r]))
            continue;
        std::string what(refusal::kVarOutsideBankBefore);
        what += table.name[r];
        what += refusal::kVarOutsideBankAddress;
        what += table.address[r];
        what += refusal::kVarOutsideBankAfter;
        refuseControl(a, itemReferenceName(o.Kind()), what);
        return false;
    }
    return true;
}

} // namespace qv::items
