/*
 * Carries out the project tree's commands on screens and sub-windows: open, new, import, the
 * special sub-windows, properties with rename, and delete. Each changing command first checks
 * Ready, then loops on a dialog until the name and placement pass or the user cancels. It writes
 * or moves the window file before the window is listed. AddWindow then puts the name into the tree
 * model and the project document's list, in that order. A file already in the window folder is
 * never overwritten. The constructor registers this object with the application, so
 * NewProjectCreated runs after a new project is made. A rename saves any open document, moves the
 * file, updates the project (moving the file back on failure), then closes and reopens the
 * document under the new name.
 */
#include "model/tree/project_tree_commands.h"

#include "model/app/editor_app.h"
#include "model/app/emulator_flags.h"
#include "model/params/kind_defaults.h"
#include "model/document/own_files.h"
#include "model/params/user_picture.h"
#include "model/project/file_copies.h"
#include "model/project/project_title.h"
#include "model/project/system_windows.h"
#include "model/tree/tree_menus.h"
#include "model/tree/tree_texts.h"
#include "model/vars/hmi_vars.h"
#include "platform/files/atomic_file.h"
#include "platform/files/stored_path.h"
#include "platform/text/gbk.h"
#include "platform/text/system_error.h"

#include <algorithm>
#include <system_error>

namespace qv {

namespace fs = std::filesystem;
namespace text = tree::text;

namespace {

// The picture copied into the project as the background face of each new sub-window.
constexpr std::string_view kDialogPicture = "images\\sys\\Dialog.bmp";

// Any error, such as a path that does not exist yet, gives false rather than failing the caller.
bool sameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Message text: the word, then the name between quotes as CapNameForMessage returns it, then the
// tail.
std::string quoted(std::string_view word, std::string_view name, std::string_view tail)
{
    return std::string(word) + text::kOpenQuote + CapNameForMessage(name) + text::kCloseQuote + std::string(tail);
}

// Loads a window file into a scratch document, so a broken file is refused before anything
// is copied or listed. A file that cannot be read fails with the reader's UTF-8 message.
Result<void> loadScratch(const fs::path& file, CDrawDoc& doc)
{
    std::string bytes;
    // Reading stops with a failure past CDrawDoc::kMaxFileBytes, so an oversized file is refused
    // before it is parsed.
    if (Result<void> read = readWholeFile(file, bytes, CDrawDoc::kMaxFileBytes); !read)
        return read;
    // The file name, converted for the document, labels the load.
    const std::string label = hostNameGbk(file.filename().string());
    return doc.LoadFromBytes(bytes, label);
}

} // namespace

ProjectTreeCommands::ProjectTreeCommands(CEditorApp& app, ProjectTreeModel& model, WindowDialogs& dialogs,
                                         ProjectTreeHost& host)
    : app_(app), model_(model), dialogs_(&dialogs), host_(host)
{
    // From here on the application calls NewProjectCreated on this object after a new project is
    // created.
    app_.SetNewProjectSteps(this);
}

ProjectTreeCommands::~ProjectTreeCommands()
{
    // Unregisters only while still registered, so another object registered later is left in
    // place.
    if (app_.GetNewProjectSteps() == this)
        app_.SetNewProjectSteps(nullptr);
}

bool ProjectTreeCommands::Ready() const
{
    // Every command that creates or changes a window needs an open project, the window template,
    // and no compile in progress.
    return app_.ProjectDoc() != nullptr && app_.m_pWindowTemplate != nullptr && app_.m_bCompiling.load() == 0;
}

// Every refusal and failure of these commands appears as a warning box.
void ProjectTreeCommands::Message(std::string_view textGbk) const { app_.Prompt().ShowMessage(textGbk, UiPrompts::Icon::Warning); }

std::optional<fs::path> ProjectTreeCommands::WindowFile(std::string_view fileNameGbk) const
{
    // Resolves the stored name under the project's "window" folder. It gives nullopt for a name
    // that cannot form a path there, and callers treat that as a refusal.
    return resolveStoredPath(app_.m_strProjectDir / "window", fileNameGbk);
}

bool ProjectTreeCommands::WindowFileExists(std::string_view fileNameGbk) const
{
    const auto file = WindowFile(fileNameGbk);
    // A name that does not resolve counts as no file.
    return file && entryExists(*file);
}

CDrawDoc* ProjectTreeCommands::OpenedWindowDocument(const std::string& fileNameGbk) const
{
    // Looks only among documents already open, by title. It opens nothing and gives nullptr
    // without a window template.
    return app_.m_pWindowTemplate ? app_.m_pWindowTemplate->FindByTitle(fileNameGbk) : nullptr;
}

// Returns the open document if there is one. Otherwise it opens the file and shows any failure;
// the result is nullptr then.
CDrawDoc* ProjectTreeCommands::OpenWindowDocument(const std::string& fileNameGbk)
{
    if (CDrawDoc* open = OpenedWindowDocument(fileNameGbk))
        return open;
    const auto file = WindowFile(fileNameGbk);
    if (!file) {
        Message(quoted(text::kCannotOpenWindowFile, fileNameGbk, ""));
        return nullptr;
    }
    DocumentError error;
    CDrawDoc* doc = app_.OpenWindowFile(*file, &error);
    if (!doc)
        Message(error.messageGbk);
    return doc;
}

Result<void> ProjectTreeCommands::NameTaken(WindowKind kind, const std::string& fileNameGbk,
                                                          std::string_view suffix) const
{
    // The listed name is checked before the folder. `suffix` ends the message for a listed name
    // only.
    if (model_.FindWindow(kind, fileNameGbk) >= 0)
        return Failure{quoted(KindWord(kind), fileNameGbk, suffix)};
    // A file left in the window folder (a deleted window's, say) is never overwritten.
    if (WindowFileExists(fileNameGbk))
        return Failure{quoted(text::kFileInWindowFolder, fileNameGbk, text::kChooseAnotherName)};
    return Done();
}

void ProjectTreeCommands::AddWindow(WindowKind kind, const std::string& fileNameGbk)
{
    // Appends and selects the tree item, then adds the name to the project document. Callers have
    // passed Ready, so the project document exists.
    model_.Select(model_.AppendWindow(kind, fileNameGbk));
    CDrawDoc* project = app_.ProjectDoc();
    // A failed save of the project has been shown; the name stays listed, the project modified.
    if (kind == WindowKind::Screen)
        (void)project->AddScreenName(fileNameGbk);
    else
        (void)project->AddSubWindowName(fileNameGbk);
}

// ---- open -------------------------------------------------------------------------------

void ProjectTreeCommands::Open(const TreeItemRef& ref)
{
    CDrawDoc* project = app_.ProjectDoc();
    // Nothing happens during a compile or for an item the tree no longer holds.
    if (!project || app_.m_bCompiling.load() != 0 || !model_.Exists(ref))
        return;
    // Returns before the stop request, so a simulation already running in the focused view carries
    // on.
    if (ref.kind == TreeItemKind::Simulator && host_.FocusViewIsRunMode())
        return;
    // Every other open stops the emulator and its sound first. That includes the two folders,
    // which do nothing more.
    MC8051StopRequest = 1;
    host_.CloseSound();
    if (ref.kind == TreeItemKind::ScreensFolder || ref.kind == TreeItemKind::SubWindowsFolder)
        return;

    if (ref.kind == TreeItemKind::Root) {
        host_.ActivateDocument(*project);
        ShowProjectFileTitle(app_);
        return;
    }

    const std::string name = model_.ItemName(ref);
    // The simulator item asks for the saved variables to be loaded by the rebuild that follows.
    if (ref.kind == TreeItemKind::Simulator)
        app_.m_bLoadSavedVars = 1;
    app_.RebuildSimulation();
    // A document already open under the item's name is reused. The simulator item never opens a
    // window file.
    CDrawDoc* doc = app_.FindDocByTitle(name);
    if (!doc && ref.kind != TreeItemKind::Simulator)
        doc = OpenWindowDocument(name);
    if (doc)
        host_.ActivateDocument(*doc);
}

// True for any command of this list, even when Ready made it do nothing. False hands an unknown
// command back to the caller.
bool ProjectTreeCommands::Run(int command)
{
    switch (command) {
    case tree_cmd::NewScreen: NewScreen(); return true;
    case tree_cmd::NewSubWindow: NewSubWindow(); return true;
    case tree_cmd::ImportScreen: ImportWindow(WindowKind::Screen); return true;
    case tree_cmd::ImportSubWindow: ImportWindow(WindowKind::SubWindow); return true;
    case tree_cmd::ImportSpecialSubWindows: ImportSpecialSubWindows(); return true;
    case tree_cmd::ScreenProperties: WindowProperties(WindowKind::Screen); return true;
    case tree_cmd::SubWindowProperties: WindowProperties(WindowKind::SubWindow); return true;
    case tree_cmd::DeleteScreen: DeleteWindow(WindowKind::Screen); return true;
    case tree_cmd::DeleteSubWindow: DeleteWindow(WindowKind::SubWindow); return true;
    case tree_cmd::ProjectProperties:
        // Refused during a compile but still reported as handled.
        if (app_.m_bCompiling.load() == 0)
            host_.ProjectProperties();
        return true;
    default: return false;
    }
}

// ---- new --------------------------------------------------------------------------------

Result<void> ProjectTreeCommands::NewNameRefusal(WindowKind kind, const std::string& stemGbk) const
{
    // Name rules come first. The folder and tree check then uses the stem plus the kind's
    // extension.
    if (Result<void> why = CheckWindowName(stemGbk); !why)
        return why;
    return NameTaken(kind, stemGbk + std::string(ExtensionOf(kind)), text::kExists);
}

void ProjectTreeCommands::CreateWindow(WindowKind kind, const std::string& fileName, Point origin, int width, int height,
                                       const std::function<void(CDrawDoc&)>& fill)
{
    // The new document comes from the window template. Geometry is set before `fill`, so a fill
    // can place shapes from the origin and size.
    CDrawDoc* doc = app_.m_pWindowTemplate->OpenNewDocument(fileName);
    doc->m_ptWindowOrigin = origin;
    doc->m_nWindowWidth = width;
    doc->m_nWindowHeight = height;
    if (fill)
        fill(*doc);
    // Listed only once its file stands.
    if (!doc->SaveToWindowFolder()) {
        (void)app_.m_pWindowTemplate->CloseDocument(doc); // the window template's own document
        return;
    }
    AddWindow(kind, fileName);
}

void ProjectTreeCommands::NewScreen()
{
    if (!Ready())
        return;
    // Starts from a default name and the project's resolution. After a refused name the dialog
    // reopens with the user's entries, and only Cancel ends the command.
    ScreenDialogValues values{"WindowName", static_cast<unsigned>(app_.m_nResWidth), static_cast<unsigned>(app_.m_nResHeight)};
    for (;;) {
        if (!dialogs_->EditScreen(values))
            return;
        if (const Result<void> why = NewNameRefusal(WindowKind::Screen, values.name); !why) {
            Message(why.Message());
            continue;
        }
        break;
    }
    CreateWindow(WindowKind::Screen, values.name + std::string(kScreenExtension), {0, 0}, app_.m_nResWidth,
                 app_.m_nResHeight, nullptr);
}

void ProjectTreeCommands::NewSubWindow()
{
    if (!Ready())
        return;
    const int resW = app_.m_nResWidth;
    const int resH = app_.m_nResHeight;
    SubWindowDialogValues v;
    v.name = "DialogName";
    // Defaults to half the resolution at a quarter offset, centred. At 800x480 that is 400x240 at
    // (200,120).
    v.width = static_cast<unsigned>(resW / 2);
    v.height = static_cast<unsigned>(resH / 2);
    v.x = static_cast<unsigned>(resW / 4);
    v.y = static_cast<unsigned>(resH / 4);
    v.centred = 1;

    std::int64_t x = 0, y = 0;
    for (;;) {
        if (!dialogs_->EditSubWindow(v))
            return;
        // When centred, the origin is computed from the resolution and the entered x and y are
        // ignored.
        x = v.centred ? CentredOrigin(resW, v.width) : std::int64_t{v.x};
        y = v.centred ? CentredOrigin(resH, v.height) : std::int64_t{v.y};
        // A refused placement ends the command. A refused name, below, reopens the dialog instead.
        if (const Result<void> why = CheckSubWindowPlacement(x, y, v.width, v.height, resW, resH); !why) {
            Message(why.Message());
            return;
        }
        if (const Result<void> why = NewNameRefusal(WindowKind::SubWindow, v.name); !why) {
            Message(why.Message());
            continue;
        }
        break;
    }

    CreateWindow(WindowKind::SubWindow, v.name + std::string(kSubWindowExtension), {static_cast<int>(x), static_cast<int>(y)},
                 static_cast<int>(v.width), static_cast<int>(v.height), [&](CDrawDoc& doc) {
                     doc.SetSetting(settings::kModeless, v.modeless ? 1 : 0);
                     // The window's background: a picture covering it, the standard dialog face.
                     const int left = app_.m_nMarginX.load() + doc.m_ptWindowOrigin.x;
                     const int top = app_.m_nMarginY.load() + doc.m_ptWindowOrigin.y;
                     auto face = std::make_unique<CDrawRect>(Rect{left, top, left + doc.m_nWindowWidth, top + doc.m_nWindowHeight});
                     face->SetKind(ShapeKind::Picture);
                     // Copies the picture into the project and keeps its stored name in the
                     // application as well as in the shape.
                     app_.m_strNewPicture = CopyUserPicture(app_, kDialogPicture);
                     face->m_strFiles.push_back(app_.m_strNewPicture);
                     // Defaults are applied to the object the document now owns, after AddObject.
                     SetKindDefaults(*doc.AddObject(std::move(face)), app_);
                 });
}

// ---- import -----------------------------------------------------------------------------

void ProjectTreeCommands::ImportWindow(WindowKind kind)
{
    if (!Ready())
        return;
    const auto chosen = dialogs_->ChooseWindowFile(kind);
    if (!chosen)
        return;
    // A file name with no GBK form cannot be listed.
    auto name = utf8ToGbk(chosen->filename().string());
    if (!name) {
        Message(text::kNameNotGbk);
        return;
    }
    const std::string_view ext = ExtensionOf(kind);
    // Needs a stem before the extension, and the extension is compared case-insensitively: "a.DLG"
    // passes, a bare ".dlg" does not.
    if (name->size() <= ext.size() || !gbkEqualsNoCase(std::string_view(*name).substr(name->size() - ext.size()), ext)) {
        Message(quoted(text::kPleaseChoose, std::string("*").append(ext), text::kFileWord));
        return;
    }
    // Listed and copied with the extension in lower case: the compiler and the pages tell a
    // sub-window from a screen by ".dlg", so a "*.DLG" kept as it is would compile as a screen.
    name->replace(name->size() - ext.size(), ext.size(), ext);
    // The stem must also satisfy the window name rules.
    if (const Result<void> why = CheckWindowName(StemOfWindowName(*name, kind)); !why) {
        Message(why.Message());
        return;
    }
    if (model_.FindWindow(kind, *name) >= 0) {
        Message(quoted(KindWord(kind), *name, text::kExists));
        return;
    }

    CDrawDoc scratch;
    // A file that does not load is refused before anything is copied or listed.
    if (Result<void> loaded = loadScratch(*chosen, scratch); !loaded) {
        Message(loaded.Message());
        return;
    }
    // A sub-window past the screen's edge, which new and properties refuse, shows only in part
    // and its controls beyond the edge cannot be touched: refused with the placement message.
    if (kind == WindowKind::SubWindow) {
        const Point o = scratch.m_ptWindowOrigin;
        if (const Result<void> why = CheckSubWindowPlacement(o.x, o.y, scratch.m_nWindowWidth,
                                                             scratch.m_nWindowHeight, app_.m_nResWidth, app_.m_nResHeight);
            !why) {
            Message(why.Message());
            return;
        }
    }

    // A name that does not resolve in the window folder cannot be imported.
    const auto dest = WindowFile(*name);
    if (!dest) {
        Message(quoted(text::kCannotImport, *name, ""));
        return;
    }
    // When the chosen file already is the window folder's file of that name, nothing is copied; it
    // is only listed.
    if (!sameFile(*chosen, *dest)) {
        // Never overwrite a different file of that name in the window folder.
        if (entryExists(*dest)) {
            Message(quoted(text::kFileInWindowFolder, *name, text::kCannotImportTail));
            return;
        }
        std::string bytes;
        // The whole file is read, then written as the project's own file. Either failure ends the
        // import with its message.
        Result<void> copied = readWholeFile(*chosen, bytes);
        if (copied)
            copied = writeOwnFile(*dest, bytes);
        if (!copied) {
            Message(quoted(text::kImportFailed, *name, copied.Message()));
            return;
        }
    }
    // Listed first, then opened, so the new window comes up in the editor.
    AddWindow(kind, *name);
    OpenWindowDocument(*name);
}

// A shipped special sub-window made for a larger screen would reach past this project's
// screen (its keys there untouchable, a placement new and properties refuse): shrunk to fit.
void ProjectTreeCommands::FitSubWindowToScreen(CDrawDoc& doc)
{
    const int resW = app_.m_nResWidth;
    const int resH = app_.m_nResHeight;
    const int oldW = doc.m_nWindowWidth;
    const int oldH = doc.m_nWindowHeight;
    const Point oldOrigin = doc.m_ptWindowOrigin;
    // A window or screen of non-positive size is left as it is.
    if (oldW <= 0 || oldH <= 0 || resW <= 0 || resH <= 0)
        return;
    // A placement already accepted by new and properties needs no change.
    if (CheckSubWindowPlacement(oldOrigin.x, oldOrigin.y, oldW, oldH, resW, resH))
        return; // it fits
    // Too large: shrink keeping the proportions; then centre it.
    std::int64_t w = oldW, h = oldH;
    // Only a window larger than the screen is scaled; a window that fits but sits off-centre is
    // just recentred. Example: 800x600 on a 480x272 screen gives 800*272 = 217600, which is not
    // above 600*480 = 288000. So the width becomes 800*272/600 = 362 and the height 272.
    if (w > resW || h > resH) {
        if (w * resH > h * resW) {
            h = std::max<std::int64_t>(1, h * resW / w);
            w = resW;
        } else {
            w = std::max<std::int64_t>(1, w * resH / h);
            h = resH;
        }
    }
    const Point origin{static_cast<int>(CentredOrigin(resW, w)), static_cast<int>(CentredOrigin(resH, h))};
    // Objects are scaled from the old size to the new one and shifted by the distance from the old
    // origin to the new.
    doc.RescaleObjects(oldW, oldH, static_cast<int>(w), static_cast<int>(h), oldOrigin.x - origin.x, oldOrigin.y - origin.y);
    doc.m_ptWindowOrigin = origin;
    doc.m_nWindowWidth = static_cast<int>(w);
    doc.m_nWindowHeight = static_cast<int>(h);
    doc.UpdateAllViews(nullptr);
    (void)doc.SaveToWindowFolder(); // a failure has been shown
}

void ProjectTreeCommands::ImportSpecialSubWindows()
{
    if (!Ready())
        return;
    // Lines for sub-windows already listed come one box each as they are found. Collected failures
    // follow in a single box.
    std::string report;
    for (const std::string& line : ImportSpecialWindowFiles([this](const std::string& line) { Message(line); }))
        report.append(report.empty() ? "" : "\r\n").append(line);
    // The failures the import adds to its own lines come in one box, after them.
    if (!report.empty())
        Message(report);
}

void ProjectTreeCommands::NewProjectCreated()
{
    if (!Ready())
        return;
    // After a new project the lines go to the output pane, not to message boxes.
    const auto toOutput = [this](const std::string& line) { app_.m_reports.appendText(line + "\r\n"); };
    // The import selects and opens each special sub-window in turn: the last stays in front.
    for (const std::string& line : ImportSpecialWindowFiles(toOutput))
        toOutput(line);
}

std::vector<std::string> ProjectTreeCommands::ImportSpecialWindowFiles(const std::function<void(const std::string&)>& alreadyThere)
{
    // The special windows come from a folder under the application's base directory. Without that
    // folder, every one is reported missing.
    const auto folder = resolveStoredPath(app_.BaseDir(), kSpecialWindowFolder);
    std::vector<std::string> report;
    auto note = [&report](std::string line) { report.push_back(std::move(line)); };

    for (std::string_view special : kUndeletableSubWindows) {
        const std::string name(special);
        // Already listed: reported through the callback, not the returned report, and left as it
        // is.
        if (model_.FindWindow(WindowKind::SubWindow, name) >= 0) {
            alreadyThere(quoted(text::kSpecialSubWindow, name, text::kExists));
            continue;
        }
        const auto source = folder ? resolveStoredPath(*folder, name) : std::nullopt;
        const auto dest = WindowFile(name);
        CDrawDoc scratch;
        std::string bytes;
        // Starts as a failure, so a source or destination that does not resolve is reported as
        // missing.
        Result<void> read = Failure{};
        if (source && dest) {
            // The file must load as a window before its bytes are taken for copying.
            read = loadScratch(*source, scratch);
            if (read)
                read = readWholeFile(*source, bytes);
        }
        if (!read) {
            // The reason is appended only when the failure carries a message.
            note(quoted(text::kSpecialFileMissing, name, read.Message().empty() ? "" : text::kReasonColon + read.Message()));
            continue;
        }
        // A file of that name left in the folder may be a deleted window's only copy: the
        // same bytes are taken as they are, different ones are kept and the import skipped.
        std::string existing;
        const bool present = entryExists(*dest);
        // An existing file that cannot be read counts as different and is kept.
        if (present && (!readRegularFile(*dest, existing) || existing != bytes)) {
            note(quoted(text::kFileInWindowFolder, name, text::kSpecialNotImported));
            continue;
        }
        // Identical bytes already present are not rewritten.
        Result<void> written = present ? Done() : writeOwnFile(*dest, bytes);
        if (!written) {
            note(quoted(text::kImportFailed, name, written.Message()));
            continue;
        }


        // Listed, opened and fitted to this screen. The fit saves the document when it changes it.
        AddWindow(WindowKind::SubWindow, name);
        if (CDrawDoc* doc = OpenWindowDocument(name))
            FitSubWindowToScreen(*doc);
    }

    // Their pictures; files the project already has are kept.
    if (folder) {
        std::error_code ec;
        // Copies the regular files in the folder's images subfolder. The first directory error
        // ends the walk.
        for (fs::directory_iterator it(*folder / "images", ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec))
                (void)copyUserPictureFile(app_.m_strProjectDir, it->path()); // a failed copy draws as missing
    }
    return report;
}

// ---- properties and rename --------------------------------------------------------------

Result<void> ProjectTreeCommands::RenameRefusal(WindowKind kind, const std::string& oldName,
                                                              const std::string& newName) const
{
    // The run time finds these by name: a new name would take their role away.
    if (kind == WindowKind::SubWindow && IsUndeletableSubWindow(oldName))
        return Failure{text::kRenameForbidden + oldName + text::kRenameForbiddenTail};
    // Screens and sub-windows share this message word for word.
    if (model_.FindWindow(kind, newName) >= 0)
        return Failure{quoted(text::kScreenWord, newName, text::kExistsRenameFailed)};
    // Either name failing to resolve in the window folder refuses the rename.
    if (!WindowFile(oldName) || !WindowFile(newName))
        return Failure{quoted(KindWord(kind), newName, text::kNotAFileNameRenameFailed)};
    // Never replace a file already in the folder: it may be a deleted window's only copy.
    if (WindowFileExists(newName))
        return Failure{quoted(text::kFileInWindowFolder, newName, text::kRenameFailedTail)};
    return Done();
}

bool ProjectTreeCommands::RenameWindowFile(WindowKind kind, int index, const std::string& oldName, const std::string& newName)
{
    const auto oldFile = WindowFile(oldName);
    const auto newFile = WindowFile(newName);
    // Repeats the checks, since the file system may have changed since RenameRefusal.
    if (!oldFile || !newFile || entryExists(*newFile))
        return false;
    // Unsaved edits go into the file before it moves.
    CDrawDoc* open = OpenedWindowDocument(oldName);
    // A modified document, or one whose file is missing, is saved first. A failed save stops the
    // rename with nothing moved.
    if (open && (open->IsModified() || !entryExists(*oldFile)) && !open->SaveToWindowFolder())
        return false;
    std::error_code ec;
    // Moves the file within the window folder; a failure is shown with the system's text.
    fs::rename(*oldFile, *newFile, ec);
    if (ec) {
        Message(quoted(KindWord(kind), oldName, text::kRenameFailed) + systemErrorGbk(ec.value()));
        return false;
    }
    // The project file must list the new name before anything else follows the move; when
    // it cannot be saved the file goes back, so the project never names a missing file.
    if (!app_.ProjectDoc()->RenameWindow(oldName, newName)) {
        std::error_code back;
        fs::rename(*newFile, *oldFile, back);
        if (back)
            Message(quoted(KindWord(kind), oldName, text::kFileNowNamed) + text::kOpenQuote + newName + text::kCloseQuote +
                    text::kReasonColon + systemErrorGbk(back.value()));
        return false;
    }
    // The document was open under the old title. It is closed, renamed in the tree, reopened under
    // the new name, and the same index is selected again.
    if (open)
        (void)app_.m_pWindowTemplate->CloseDocument(open); // the window template's own document
    model_.RenameWindow(kind, index, newName);
    OpenWindowDocument(newName);
    model_.Select({kind == WindowKind::Screen ? TreeItemKind::Screen : TreeItemKind::SubWindow, index});
    return true;
}

void ProjectTreeCommands::WindowProperties(WindowKind kind)
{
    const TreeItemRef sel = model_.Selected();
    // Acts only on a selected window item of this kind that the tree still holds.
    if (!Ready() || !IsWindowItem(sel.kind) || WindowKindOf(sel.kind) != kind || !model_.Exists(sel))
        return;
    if (kind == WindowKind::Screen)
        ScreenProperties(sel.index);
    else
        SubWindowProperties(sel.index);
}

void ProjectTreeCommands::ScreenProperties(int index)
{
    const std::string oldName = model_.Windows(WindowKind::Screen)[static_cast<std::size_t>(index)];
    // The dialog opens on the current name and the project's resolution. Only the name it returns
    // is used.
    ScreenDialogValues values{StemOfWindowName(oldName, WindowKind::Screen), static_cast<unsigned>(app_.m_nResWidth),
                              static_cast<unsigned>(app_.m_nResHeight)};
    for (;;) {
        if (!dialogs_->EditScreen(values))
            return;
        if (const Result<void> why = CheckWindowName(values.name); !why) {
            Message(why.Message());
            continue;
        }
        const std::string newName = values.name + std::string(kScreenExtension);
        // An unchanged name leaves everything as it was.
        if (newName == oldName)
            return;
        if (const Result<void> why = RenameRefusal(WindowKind::Screen, oldName, newName); !why) {
            Message(why.Message());
            continue;
        }
        // Every failure was told; the dialog closes either way.
        (void)RenameWindowFile(WindowKind::Screen, index, oldName, newName);
        return;
    }
}

void ProjectTreeCommands::SubWindowProperties(int index)
{
    const std::string oldName = model_.Windows(WindowKind::SubWindow)[static_cast<std::size_t>(index)];
    // The document is opened to read its geometry and settings. Without it there is nothing to
    // edit.
    CDrawDoc* doc = OpenWindowDocument(oldName);
    if (!doc)
        return;
    const int resW = app_.m_nResWidth;
    const int resH = app_.m_nResHeight;
    SubWindowDialogValues v;
    v.system = IsSystemSubWindow(oldName) ? 1 : 0;
    v.name = StemOfWindowName(oldName, WindowKind::SubWindow);
    // Negative stored values appear as 0 in the dialog.
    v.width = static_cast<unsigned>(std::max(0, doc->m_nWindowWidth));
    v.height = static_cast<unsigned>(std::max(0, doc->m_nWindowHeight));
    v.x = static_cast<unsigned>(std::max(0, doc->m_ptWindowOrigin.x));
    v.y = static_cast<unsigned>(std::max(0, doc->m_ptWindowOrigin.y));
    v.modeless = doc->Setting(settings::kModeless) != 0 ? 1 : 0;
    v.centred = doc->Setting(settings::kCentred) != 0 ? 1 : 0;
    // System sub-windows always show the third layer as on.
    v.thirdLayer = v.system || doc->Setting(settings::kThirdLayer) != 0 ? 1 : 0;

    std::string newName;
    std::int64_t x = 0, y = 0;
    for (;;) {
        if (!dialogs_->EditSubWindow(v))
            return;
        if (const Result<void> why = CheckWindowName(v.name); !why) {
            Message(why.Message());
            continue;
        }
        newName = v.name + std::string(kSubWindowExtension);
        // A rename is checked before any change is applied, so a refused name reopens the dialog
        // with nothing altered.
        if (newName != oldName) {
            if (const Result<void> why = RenameRefusal(WindowKind::SubWindow, oldName, newName); !why) {
                Message(why.Message());
                continue;
            }
        }
        // The third-layer choice is written before the placement check. A refused placement keeps
        // it, marks the document modified and ends the command with the geometry unchanged.
        doc->SetSetting(settings::kThirdLayer, v.thirdLayer ? 1 : 0);
        x = v.centred ? CentredOrigin(resW, v.width) : std::int64_t{v.x};
        y = v.centred ? CentredOrigin(resH, v.height) : std::int64_t{v.y};
        if (const Result<void> why = CheckSubWindowPlacement(x, y, v.width, v.height, resW, resH); !why) {
            doc->SetModifiedFlag();
            Message(why.Message());
            return;
        }
        break;
    }

    const Point oldOrigin = doc->m_ptWindowOrigin;
    const Point origin{static_cast<int>(x), static_cast<int>(y)};
    // Objects are rescaled only when the old size is positive. Otherwise only the new geometry is
    // set.
    if (doc->m_nWindowWidth > 0 && doc->m_nWindowHeight > 0)
        doc->RescaleObjects(doc->m_nWindowWidth, doc->m_nWindowHeight, static_cast<int>(v.width), static_cast<int>(v.height),
                            oldOrigin.x - origin.x, oldOrigin.y - origin.y);
    doc->m_ptWindowOrigin = origin;
    doc->m_nWindowWidth = static_cast<int>(v.width);
    doc->m_nWindowHeight = static_cast<int>(v.height);
    doc->SetSetting(settings::kCentred, v.centred ? 1 : 0);
    doc->SetSetting(settings::kModeless, v.modeless ? 1 : 0);
    doc->UpdateAllViews(nullptr);
    // The document is saved before any rename. A failed save leaves the old name.
    if (!doc->SaveToWindowFolder())
        return;

    // Every failure was told; the window keeps its old name then.
    if (newName != oldName)
        (void)RenameWindowFile(WindowKind::SubWindow, index, oldName, newName);
}

// ---- delete -----------------------------------------------------------------------------

void ProjectTreeCommands::DeleteWindow(WindowKind kind)
{
    const TreeItemRef sel = model_.Selected();
    if (!Ready() || !IsWindowItem(sel.kind) || WindowKindOf(sel.kind) != kind || !model_.Exists(sel))
        return;
    const std::string name = model_.ItemName(sel);
    // These are found by name at run time, so they cannot be deleted.
    if (kind == WindowKind::SubWindow && IsUndeletableSubWindow(name)) {
        Message(text::kDeleteForbidden + name + text::kDeleteForbiddenTail);
        return;
    }
    // The file stays in the window folder; edits not yet saved go into it first.
    if (CDrawDoc* open = OpenedWindowDocument(name)) {
        // A modified document that fails to save stops the delete with the window still listed.
        if (open->IsModified() && !open->SaveToWindowFolder())
            return;
        (void)app_.m_pWindowTemplate->CloseDocument(open); // the window template's own document
    }
    // Removed from the tree first, then from the project's list.
    model_.RemoveWindow(kind, sel.index);
    CDrawDoc* project = app_.ProjectDoc();
    // A failed save of the project has been shown; the name is gone, the project modified.
    if (kind == WindowKind::Screen)
        (void)project->RemoveScreenName(name);
    else
        (void)project->RemoveSubWindowName(name);
}

} // namespace qv
