/*
 * Moves the five control kinds' sheets between a drawing object and their page models: Load
 * functions fill the appearance and control variants of SheetValues from the parameter block and
 * the string list, and Commit functions write them back. Commits read the variants with std::get,
 * so they need the values loaded for the same kind. Common pages (hide, write enable, move,
 * colour) are loaded per the sheet's page list and committed before the kind's own pages. It also
 * checks a sheet, gives new radio buttons default pictures, guards a missing user code file,
 * collects the hidden variables the groups need, and builds a user code file's stored name.
 */
#include "props/control_sheets.h"

#include "model/shape/shape_kind.h"
#include "props/button_actions.h"
#include "props/data_control_sheets.h"
#include "props/object_parts.h"
#include "props/kind_pages.h"
#include "platform/files/stored_path.h"
#include "platform/text/gbk.h"
#include "props/props_texts.h"

namespace qv {
namespace {

// Null when the index lies past the list's end.
const std::string* entryOf(const CDrawObj& obj, std::size_t i)
{
    return i < obj.m_strFiles.size() ? &obj.m_strFiles[i] : nullptr;
}

// A missing entry leaves text and loaded both empty, so the slot counts as unchanged until the
// user types.
TextSlot loadText(const CDrawObj& obj, std::size_t i)
{
    TextSlot slot;
    if (const std::string* stored = entryOf(obj, i))
        slot.text = slot.loaded = *stored;
    return slot;
}

void commitText(const TextSlot& slot, CDrawObj& obj, std::size_t i)
{
    // A text typed on the page is stored though the list held only the pictures: dropping it
    // would lose what the user typed without a word.
    if (slot.changed())
        SetStoredEntry(obj, i, slot.text);
}

// ---- appearance pages ----

ButtonShapePage loadButtonShape(const CDrawObj& obj, const SheetContext& context)
{
    // State s takes its picture from entry s; the three states match the three picture slots.
    ButtonShapePage page = LoadPageFields(kButtonShapeFields, obj);
    for (std::size_t s = 0; s < page.states.size(); ++s) {
        LoadBlockFields<ButtonStateLook>(kButtonStateFields[s], obj.m_Params, page.states[s]);
        page.pictures[s] = LoadPictureSlot(obj, s, context);
    }
    // The button's caption is the object's name, not a list entry.
    page.text.text = page.text.loaded = obj.m_strName;
    page.font = obj.m_logfont;
    return page;
}

// The bit switch and the indicator light share the page; `fields` are the kind's own.
SwitchShapePage loadSwitchShape(const decltype(kBitSwitchShapeFields)& fields, const CDrawObj& obj,
                                const SheetContext& context)
{
    // Pictures come from entries 0 and 1, state texts from entries 2 and 3.
    SwitchShapePage page = LoadPageFields(fields, obj);
    for (std::size_t i = 0; i < 2; ++i) {
        page.pictures[i] = LoadPictureSlot(obj, i, context);
        page.texts[i] = loadText(obj, 2 + i);
    }
    page.font = obj.m_logfont;
    return page;
}

RadioShapePage loadRadioShape(const CDrawObj& obj, const SheetContext& context)
{
    RadioShapePage page = LoadPageFields(kRadioShapeFields, obj);
    for (std::size_t i = 0; i < 2; ++i)
        page.pictures[i] = LoadPictureSlot(obj, i, context);
    return page;
}

NumberShapePage loadNumberShape(const CDrawObj& obj, const SheetContext& context)
{
    NumberShapePage page = LoadPageFields(kNumberShapeFields, obj);
    page.font = obj.m_logfont;
    for (std::size_t i = 0; i < page.symbols.size(); ++i)
        page.symbols[i] = LoadPictureSlot(obj, i, context);
    return page;
}

// ---- control pages ----

ButtonControlPage loadButtonControl(const CDrawObj& obj, const SheetContext& context)
{
    ButtonControlPage page = LoadPageFields(kButtonControlFields, obj);
    // Read groups pass false as the third argument and write groups pass true; the button's single
    // group is loaded like a read group with a word link.
    page.operated = LoadPageGroup(kButtonOperatedGroup, LinkKind::Word, false, obj);
    page.action = loadText(obj, 3);
    page.userCodeFile = loadText(obj, 4);
    // The template line shows as a prompt; loaded is set too, so the prompt alone never counts as
    // a change and is never written back.
    if (page.userCodeFile.text == kUserCodeTemplateLine)
        page.userCodeFile.text = page.userCodeFile.loaded = kUserCodeChooseFirst;
    // The offered actions depend on the window the edited object lives in.
    page.actions = ButtonActionsFor(context.windowTitle, context.screens, context.subWindows);
    return page;
}

// The pages with a read group and a write group (bit switch, radio button, real-time number).
template <class Page, std::size_t N>
Page loadTwoGroupPage(const BlockField<Page> (&fields)[N], const ControlRef& read, const ControlRef& write,
                      LinkKind link, const CDrawObj& obj)
{
    Page page = LoadPageFields(fields, obj);
    page.read = LoadPageGroup(read, link, false, obj);
    page.write = LoadPageGroup(write, link, true, obj);
    return page;
}

template <class Page, std::size_t N>
void commitTwoGroupPage(const BlockField<Page> (&fields)[N], const Page& page, CDrawObj& obj)
{
    // Fields first, then both groups, each into the parameter block.
    CommitPageFields(fields, page, obj);
    CommitGroup(page.read, obj.m_Params);
    CommitGroup(page.write, obj.m_Params);
}

IndicatorControlPage loadIndicatorControl(const CDrawObj& obj)
{
    IndicatorControlPage page;
    // The light reads with a bit link.
    page.read = LoadPageGroup(kIndicatorReadGroup, LinkKind::Bit, false, obj);
    return page;
}

void commitButtonShape(const ButtonShapePage& p, CDrawObj& obj, const SheetContext& context)
{
    for (std::size_t s = 0; s < p.states.size(); ++s) {
        CommitBlockFields<ButtonStateLook>(kButtonStateFields[s], p.states[s], obj.m_Params);
        CommitPictureSlot(p.pictures[s], obj, s, context);
    }
    CommitPageFields(kButtonShapeFields, p, obj);
    // The name is written only when edited, so an untouched caption keeps its stored text.
    if (p.text.changed())
        obj.m_strName = p.text.text;
    obj.m_logfont = p.font;
}

void commitSwitchShape(const decltype(kBitSwitchShapeFields)& fields, const SwitchShapePage& p, CDrawObj& obj,
                       const SheetContext& context)
{
    CommitPageFields(fields, p, obj);
    for (std::size_t i = 0; i < 2; ++i)
        CommitPictureSlot(p.pictures[i], obj, i, context);
    // Grows a list of two (a control not saved yet): the state texts typed would be dropped otherwise.
    for (std::size_t i = 0; i < 2; ++i)
        commitText(p.texts[i], obj, 2 + i);
    obj.m_logfont = p.font;
}

void commitRadioShape(const RadioShapePage& p, CDrawObj& obj, const SheetContext& context)
{
    for (std::size_t i = 0; i < 2; ++i)
        CommitPictureSlot(p.pictures[i], obj, i, context);
    CommitPageFields(kRadioShapeFields, p, obj);
}

void commitNumberShape(const NumberShapePage& p, CDrawObj& obj, const SheetContext& context)
{
    CommitPageFields(kNumberShapeFields, p, obj);
    obj.m_logfont = p.font;
    // Picture font entries are written only when some symbol's picture changed.
    bool anyChanged = false;
    for (const PictureSlot& s : p.symbols)
        anyChanged = anyChanged || s.changed();
    if (!anyChanged)
        return;
    // The picture font always holds one picture per symbol.
    if (obj.m_strFiles.size() < p.symbols.size())
        obj.m_strFiles.resize(p.symbols.size());
    // Each of the 14 symbols is committed into entry i after the list has been padded to hold them
    // all.
    for (std::size_t i = 0; i < p.symbols.size(); ++i)
        CommitPictureSlot(p.symbols[i], obj, i, context);
}

void commitButtonControl(const ButtonControlPage& p, CDrawObj& obj)
{
    CommitPageFields(kButtonControlFields, p, obj);
    CommitGroup(p.operated, obj.m_Params);
    // With the user code action, the action and its file are written together whenever either
    // changed, so entries 3 and 4 never disagree; any other action writes only entry 3, and only
    // when changed.
    if (p.action.text == kUserCodeAction) {
        // A missing file left both unchanged before this; a list too short for it grows.
        if (p.action.changed() || p.userCodeFile.changed()) {
            SetStoredEntry(obj, 3, p.action.text);
            SetStoredEntry(obj, 4, p.userCodeFile.text);
        }
    } else {
        commitText(p.action, obj, 3);
    }
}

// Skipped when not in use; an empty name means the group needs no hidden variable.
void collect(std::vector<HiddenVarRequest>& out, AddressGroup& g, const SheetContext& context, bool inUse = true)
{
    if (!inUse)
        return;
    std::string name = HiddenVarNeeded(g, context.linkContext());
    if (!name.empty())
        out.push_back({&g, std::move(name), HiddenVarTypeOf(g.hiddenType, g.state.widthCode)});
}

// Visitor over the control variant: kinds without address groups add nothing, and the template
// catches the read and write pages, whose write group counts only when a separate write is
// switched on.
struct GroupCollector {
    std::vector<HiddenVarRequest>& out;
    const SheetContext& context;
    void operator()(std::monostate) const {}
    void operator()(ButtonControlPage& p) const { collect(out, p.operated, context); }
    void operator()(IndicatorControlPage& p) const { collect(out, p.read, context); }
    void operator()(PictureDisplayControlPage& p) const { collect(out, p.read, context); }
    void operator()(ProgressControlPage& p) const { collect(out, p.read, context); }
    void operator()(CharacterControlPage&) const {}  // plain HMI variables only
    void operator()(CurveControlPage&) const {}
    void operator()(AreaControlPage&) const {}
    template <class TwoGroupPage>
    void operator()(TwoGroupPage& p) const
    {
        collect(out, p.read, context);
        collect(out, p.write, context, p.differentWrite != 0);
    }
};

// Empty when the kind has no such group, so the commit skips it.
std::optional<AddressGroup> loadCommon(CommonGroup which, const CDrawObj& obj)
{
    if (!CommonGroupRef(which, obj.Kind()))
        return std::nullopt;
    return LoadCommonGroup(which, obj.Kind(), obj.m_Params);
}

std::string gbkPath(const std::filesystem::path& p)
{
    // Takes the generic form of the path and converts it to GBK for messages.
    return hostNameGbk(p.generic_string());
}

} // namespace

void LoadButtonPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values)
{
    values.appearance = loadButtonShape(obj, context);
    values.control = loadButtonControl(obj, context);
}

void LoadBitSwitchPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values)
{
    values.appearance = loadSwitchShape(kBitSwitchShapeFields, obj, context);
    // The bit switch links as bits; the radio button and the real-time number link as words.
    values.control = loadTwoGroupPage(kSwitchControlFields, kSwitchReadGroup, kSwitchWriteGroup, LinkKind::Bit, obj);
}

void LoadIndicatorPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values)
{
    values.appearance = loadSwitchShape(kIndicatorShapeFields, obj, context);
    values.control = loadIndicatorControl(obj);
}

void LoadRadioPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values)
{
    values.appearance = loadRadioShape(obj, context);
    values.control = loadTwoGroupPage(kRadioControlFields, kRadioReadGroup, kRadioWriteGroup, LinkKind::Word, obj);
}

void LoadNumberPages(const CDrawObj& obj, const SheetContext& context, SheetValues& values)
{
    values.appearance = loadNumberShape(obj, context);
    values.control = loadTwoGroupPage(kNumberControlFields, kNumberReadGroup, kNumberWriteGroup, LinkKind::Word, obj);
}

void CommitButtonPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context)
{
    // std::get throws std::bad_variant_access if the values hold another kind's pages.
    commitButtonShape(std::get<ButtonShapePage>(values.appearance), obj, context);
    commitButtonControl(std::get<ButtonControlPage>(values.control), obj);
}

void CommitBitSwitchPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context)
{
    commitSwitchShape(kBitSwitchShapeFields, std::get<SwitchShapePage>(values.appearance), obj, context);
    commitTwoGroupPage(kSwitchControlFields, std::get<SwitchControlPage>(values.control), obj);
}

void CommitIndicatorPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context)
{
    commitSwitchShape(kIndicatorShapeFields, std::get<SwitchShapePage>(values.appearance), obj, context);
    CommitGroup(std::get<IndicatorControlPage>(values.control).read, obj.m_Params);
}

void CommitRadioPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context)
{
    commitRadioShape(std::get<RadioShapePage>(values.appearance), obj, context);
    commitTwoGroupPage(kRadioControlFields, std::get<RadioControlPage>(values.control), obj);
}

void CommitNumberPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context)
{
    commitNumberShape(std::get<NumberShapePage>(values.appearance), obj, context);
    commitTwoGroupPage(kNumberControlFields, std::get<NumberControlPage>(values.control), obj);
}

void LoadCommonPages(const CDrawObj& obj, const KindSheet& sheet, SheetValues& values)
{
    // Pages other than these four leave the common groups untouched; the colour page fills both
    // the font and the back colour group.
    for (PageId id : sheet.pages) {
        switch (id) {
        case PageId::Hide: values.common.hide = loadCommon(CommonGroup::Hide, obj); break;
        case PageId::WriteEnable: values.common.writeEnable = loadCommon(CommonGroup::WriteEnable, obj); break;
        case PageId::Move: values.common.move = loadCommon(CommonGroup::Move, obj); break;
        case PageId::ColorControl:
            values.common.fontColor = loadCommon(CommonGroup::FontColor, obj);
            values.common.backColor = loadCommon(CommonGroup::BackColor, obj);
            break;
        default: break;
        }
    }
}

void CommitControlPages(const SheetValues& values, CDrawObj& obj, const SheetContext& context)
{
    // Only groups that were loaded are written.
    for (const std::optional<AddressGroup>* g : {&values.common.hide, &values.common.writeEnable, &values.common.move,
                                                 &values.common.fontColor, &values.common.backColor})
        if (*g)
            CommitGroup(**g, obj.m_Params);
    // The kind's own commit runs after the common groups.
    KindSheetOf(values.kind).commitPages(values, obj, context);
}

Result<void> CheckSheet(const SheetValues& values, const SheetContext& context)
{
    return CheckDataControlPages(values, context);
}

// With 5 digits, 5 decimals fails, since 5 is more than 4.
Result<void> CheckClosedSheet(const SheetValues& values)
{
    // Compared as unsigned: 0 digits takes any decimals (the formatters hold them to the digits).
    if (const auto* number = std::get_if<NumberShapePage>(&values.appearance);
        number && number->decimals > number->digits - 1u)
        return Failure{kDecimalsTooMany};
    return Done();
}

void ApplyRadioDefaults(CDrawObj& obj, const SheetContext& context)
{
    // Only a radio button whose string list is still empty gets the defaults.
    if (obj.Kind() != ShapeKind::RadioButton || !obj.m_strFiles.empty())
        return;
    std::vector<std::string> names;
    for (const char* picture : kRadioDefaultPictures) {
        const auto source = resolveStoredPath(context.baseDir, picture);
        // Each default picture is resolved against the base folder and copied into the project;
        // with no copier or a failed copy the object is left untouched.
        auto stored = source && context.copyPicture ? context.copyPicture(*source) : std::nullopt;
        // Mends names stored for pictures that never reached the project: the radio then
        // stays as it was.
        if (!stored)
            return;
        names.push_back(std::move(*stored));
    }
    RadioShapePage page = LoadPageFields(kRadioShapeFields, obj);
    // Both states' transparency is switched on with the default key colour.
    page.transparentOn = page.transparentOff = 1;
    page.transparentColorOn = page.transparentColorOff = kRadioDefaultTransparentColor;
    CommitPageFields(kRadioShapeFields, page, obj);
    // The list is replaced only after both pictures were copied.
    obj.m_strFiles = std::move(names);
}

std::string KeepStoredUserCodeWhenMissing(SheetValues& values, const SheetContext& context)
{
    auto* button = std::get_if<ButtonControlPage>(&values.control);
    // An empty string means nothing to report: not a button, or not the user code action.
    if (!button || button->action.text != kUserCodeAction)
        return {};
    const std::optional<std::filesystem::path> file = resolveStoredPath(context.projectDir, button->userCodeFile.text);
    std::error_code ec;
    // The error_code overload keeps a bad path from throwing; a missing or non-regular file falls
    // through to the message.
    if (file && std::filesystem::is_regular_file(*file, ec))
        return {};
    std::string message = std::string(props::text::kUserCodeMissingBefore) + gbkPath(context.projectDir) +
                          button->userCodeFile.text + props::text::kUserCodeMissingAfter;
    // Reverting both slots to their loaded values makes the later commit see no change to entries
    // 3 and 4.
    button->action.text = button->action.loaded;
    button->userCodeFile.text = button->userCodeFile.loaded;
    return message;
}

std::vector<HiddenVarRequest> HiddenVarsNeeded(SheetValues& values, const SheetContext& context)
{
    // Page by page in the sheet's order, so new variables join the table in that order: the
    // control page comes second on every sheet, before the common pages.
    std::vector<HiddenVarRequest> out;
    // The control page's groups come first.
    std::visit(GroupCollector{out, context}, values.control);
    const std::pair<PageId, std::optional<AddressGroup>*> common[] = {
        {PageId::Hide, &values.common.hide},          {PageId::WriteEnable, &values.common.writeEnable},
        {PageId::Move, &values.common.move},          {PageId::ColorControl, &values.common.fontColor},
        {PageId::ColorControl, &values.common.backColor},
    };
    // Common groups follow the sheet's page order; the colour page gives the font colour group
    // before the back colour group.
    for (const PageId page : KindSheetOf(values.kind).pages)
        for (const auto& [id, group] : common)
            if (id == page && *group)
                collect(out, **group, context);
    return out;
}

std::optional<std::string> UserCodeStoredName(const std::filesystem::path& projectDir, const std::filesystem::path& chosen)
{
    std::error_code ec;
    // Both paths are made canonical so that dot parts and links do not upset the part-by-part
    // comparison.
    const std::filesystem::path dir = std::filesystem::weakly_canonical(projectDir, ec);
    const std::filesystem::path file = std::filesystem::weakly_canonical(chosen, ec);
    // Mends a folder beside the project whose name merely starts with the project folder's
    // being taken for inside it: whole path parts are compared, never text.
    auto d = dir.begin(), f = file.begin();
    // An empty element is where a trailing separator ends the folder, so a project path with a
    // trailing slash matches like one without. With the folder C:/proj, a file in C:/proj2 fails
    // here because "proj" differs from "proj2".
    for (; d != dir.end() && !d->empty(); ++d, ++f)
        if (f == file.end() || *d != *f)
            return std::nullopt;
    // The project folder itself is not a file inside it.
    if (f == file.end())
        return std::nullopt;
    std::string stored;
    // Each remaining part is converted to GBK and prefixed by a backslash: C:/proj/code/a.hex
    // gives "\code\a.hex". A part that fails to convert or converts to nothing yields no name.
    for (; f != file.end(); ++f) {
        const std::optional<std::string> part = utf8ToGbk(f->string());
        if (!part || part->empty())
            return std::nullopt;
        stored.append("\\").append(*part);
    }
    return stored;
}

} // namespace qv
