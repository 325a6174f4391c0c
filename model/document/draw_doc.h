#pragma once
// The one document class: the project (".hmi") or one screen (".drw") or sub-window (".dlg").
// Every instance has the same fields and the same file format; a window file carries its own
// copy of the variable table, the name lists and the settings, but operations that need them
// read the project document's.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/document/document_view.h"
#include "model/document/project_settings.h"
#include "model/document/undo_slot.h"
#include "model/shape/draw_obj.h"
#include "platform/report/result.h"
#include "platform/serial/com_port.h"
#include "platform/serial/serial_framing.h"

namespace qv {

namespace archive {
class ArchiveReader;
class ArchiveWriter;
} // namespace archive

class SerialLinkOwner;

using ObjectList = std::vector<std::unique_ptr<CDrawObj>>;

// For a walk that stores or copies whole objects in list order: asks for the object two
// places after `i` (when there is one), so that its memory arrives while `i` is worked on.
inline void prefetchObjectAhead(const ObjectList& list, std::size_t i)
{
    constexpr std::size_t kAhead = 2;
    if (i + kAhead < list.size())
        prefetchWholeObject(*list[i + kAhead]);
}

// The HMI variable table as five parallel GBK string columns; row i is
// (address[i], type[i], name[i], initValue[i], description[i]).
struct HmiVarTable {
    std::vector<std::string> address;     // decimal text
    std::vector<std::string> type;        // "unsigned char" ... "signed int"
    std::vector<std::string> name;
    std::vector<std::string> initValue;   // decimal text
    std::vector<std::string> description;

    std::size_t size() const { return name.size(); }
    bool IsParallel() const;
    void AppendRow(std::string addr, std::string typ, std::string nam, std::string init, std::string desc);
    void EraseRow(std::size_t row);
    void Clear();
};

// The ten serial parameters, in stored order.
struct SerialParams {
    std::int32_t com1 = 1;            // COM number of the PC's serial port 1
    std::int32_t baud1 = 19200;       // baud rate of serial port 1
    std::int32_t param1 = 2;          // serial parameter of port 1
    std::int32_t station1 = 2;        // PLC station number of port 1
    std::int32_t panelBaud1 = 19200;  // baud rate of the panel's port 1
    std::int32_t param2 = 2;          // serial parameter of port 2
    std::int32_t station2 = 2;        // PLC station number of port 2
    std::int32_t com2 = 2;            // COM number of the PC's serial port 2
    std::int32_t baud2 = 9600;        // baud rate of serial port 2
    std::int32_t panelBaud2 = 9600;   // baud rate of the panel's port 2

    static constexpr std::size_t kCount = 10;
    std::int32_t& operator[](std::size_t i);
    std::int32_t operator[](std::size_t i) const { return const_cast<SerialParams&>(*this)[i]; }
    friend bool operator==(const SerialParams&, const SerialParams&) = default;
};

constexpr std::size_t kTouchCalibrationSize = 44;
using TouchCalibration = std::array<std::uint8_t, kTouchCalibrationSize>;

// Builds the project tree's window items (the Qt side implements it).
class ProjectTreeSink {
public:
    virtual ~ProjectTreeSink() = default;
    virtual void AddScreenItem(std::string_view textGbk) = 0;
    virtual void AddSubWindowItem(std::string_view textGbk) = 0;
};

// Why a file could not be opened, for the document list's open calls; the message (GBK)
// names the file.
struct DocumentError {
    std::string messageGbk;
};

class CDrawDoc {
public:
    static constexpr int kUndoSlots = 108;
    // The ring's bytes are held within this many times the document's own, and never below
    // the floor, so windows of ordinary size keep every step whatever their edits change;
    // 107 whole copies of a huge window would otherwise exhaust memory.
    static constexpr std::size_t kUndoBytesPerDocumentByte = 4;
    static constexpr std::size_t kUndoFloorBytes = std::size_t{64} << 20;
    static constexpr std::uint32_t kFormatWordNewProject = 19;
    // The largest document file: an open refuses a larger one (a file is read whole, so a
    // stranger's huge file would exhaust memory) and a save that would make one refuses and
    // keeps the old file, so every file saved opens again.
    static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{64} << 20;
    static constexpr ColorRef kDefaultPaperColor = 0x00FFFF00;

    CDrawDoc();
    ~CDrawDoc();
    CDrawDoc(const CDrawDoc&) = delete;
    CDrawDoc& operator=(const CDrawDoc&) = delete;

    // --- file ---------------------------------------------------------------------------
    // The stored bytes of this document (saving pads bit-switch and indicator texts).
    std::string SerializeToBytes();
    // Replaces the stored fields with those of `bytes`; a failure (GBK) names `fileLabel` and
    // says why, and nothing has changed.
    Result<void> LoadFromBytes(std::string_view bytes, std::string_view fileLabel);
    // Loads a file; sets the path and title on success. Nothing changes on failure, whose
    // message (GBK) names the file.
    Result<void> OnOpenDocument(const std::filesystem::path& file);
    // Writes the file through a temporary file and a rename; clears the modified flag and
    // takes the path on success. A window of the open project first takes the project's
    // variable table as its own copy: the rows its references are numbered against.
    Result<void> OnSaveDocument(const std::filesystem::path& file);
    // The same write, of the document as it is (its own table copy included).
    Result<void> StoreToFile(const std::filesystem::path& file);
    // The bytes StoreToFile writes; a failure (GBK) naming `fileLabel` when they cannot be
    // made or pass kMaxFileBytes.
    Result<std::string> StoreToBytes(std::string_view fileLabel);
    // Saves to the document's own path; a failure is shown through the prompts.
    [[nodiscard]] bool DoFileSave();
    // Saves into the project's "window" folder under the document's title.
    [[nodiscard]] bool SaveToWindowFolder();

    // --- objects -----------------------------------------------------------------------
    CDrawObj* AddObject(std::unique_ptr<CDrawObj> obj);
    // Takes the object out of the list and out of every view's selection; the caller gets it.
    std::unique_ptr<CDrawObj> RemoveObject(CDrawObj* obj);
    CDrawObj* FindObjectAt(Point p) const;

    // --- views -------------------------------------------------------------------------
    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);
    const std::vector<DocumentView*>& Views() const { return m_views; }
    void UpdateAllViews(DocumentView* sender, int hint = 0, CDrawObj* obj = nullptr);
    void UpdateViewExtents();
    void FitViewsToDesktop();
    void RestoreViewMargins();

    // --- undo ----------------------------------------------------------------------------
    void TakeUndoSnapshot();
    void RestoreUndoSnapshot();
    void SnapshotAndSetModified();
    // Forgets every step: the only snapshot left is the document as it is now.
    void ResetUndoHistory();
    bool CanUndo() const;
    bool CanRedo() const;
    // The view's undo and redo commands after the selection is cleared; false when there
    // is nothing to step.
    [[nodiscard]] bool Undo();
    [[nodiscard]] bool Redo();
    // Applies `edit` once to each distinct object the ring holds (a copy replaces it; the
    // ring's sharing stays as it was).
    void EditUndoCopies(const std::function<void(CDrawObj&)>& edit);
    // What the ring holds: distinct objects and their heap, shared ones counted once.
    UndoSlot::Footprint UndoFootprint() const;
    // The same bytes as kept up step by step, and the most they may reach for the document
    // as it was at the last snapshot. Past it, the oldest steps go (never the last undo).
    std::size_t UndoBytes() const { return m_undoBytes; }
    std::size_t UndoByteCap() const { return m_undoByteCap; }

    // --- run state -------------------------------------------------------------------------
    // Moves the window's origin to `origin` for the simulator (the keypad beside its field, a
    // dragged sub-window). The objects and their undo copies follow; it is no edit: nothing is
    // marked modified, and a save writes the window where it was before, unless its origin
    // has been set again since.
    void MoveWindowForRun(Point origin);

    // --- name lists ----------------------------------------------------------------------
    // Each edit saves the project file at once and returns whether that save worked (the
    // prompts have said why when not). A failed add or remove stays in memory with the
    // document marked modified; a failed rename is taken back, so the caller can undo its
    // file move and leave list, file and folder as they were.
    [[nodiscard]] bool AddScreenName(std::string_view fileNameGbk);
    [[nodiscard]] bool AddSubWindowName(std::string_view fileNameGbk);
    [[nodiscard]] bool RemoveScreenName(std::string_view fileNameGbk);
    [[nodiscard]] bool RemoveSubWindowName(std::string_view fileNameGbk);
    [[nodiscard]] bool RenameWindow(std::string_view oldNameGbk, std::string_view newNameGbk);
    int GetWindowIndex(std::string_view nameGbk) const;
    void FillProjectTree(ProjectTreeSink& tree);

    // --- project -------------------------------------------------------------------------
    void InitSystemVariables();
    void OnBackgroundColor();
    bool CanChangeBackground() const;
    // Online link of serial port 1 on the stored settings (defined with the serial port code).
    void ConnectSerialPort1();
    void DisconnectSerialPort1();
    // Online link of port `index` (0: port 1, 1: port 2) on the given line. A failure saying
    // why (UTF-8) when the port cannot be opened; the link then stays down.
    Result<void> ConnectSerialPort(int index, int com, int baud, const SerialFrame& frame);
    // Closes the port for real and posts the port's "...未连接" status text.
    void DisconnectSerialPort(int index);
    bool IsSerialPortConnected(int index) const { return (index == 0 ? m_bPort1Connected : m_bPort2Connected) != 0; }

    // --- broadcasts over every object --------------------------------------------------
    void RenumberAfterVarDelete(int row);
    void ClearVarReferences(int unused = 0);
    void RefreshVarReferences(std::string_view text);
    void RenumberAfterVarSwap(int row);
    void RenumberAfterVarMove(int target);
    void UpdateCurveAddressMax();
    void UpdateStringAddressMax();
    void RescaleObjects(int oldWidth, int oldHeight, int newWidth, int newHeight, int dx, int dy);

    // --- settings ---------------------------------------------------------------------------
    template <class T>
    T Setting(settings::Field<T> field) const
    {
        return ProjectSettingsView(m_ProjectSettings).get(field);
    }
    template <class T>
    void SetSetting(settings::Field<T> field, std::type_identity_t<T> value)
    {
        ProjectSettingsEditor(m_ProjectSettings).set(field, value);
    }

    // --- framework state ------------------------------------------------------------------
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    bool IsModified() const { return m_bModified; }
    const std::filesystem::path& GetPathName() const { return m_pathName; }
    void SetPathName(const std::filesystem::path& path);
    // Called with the old path after the path was set, also to the same path by a save (the
    // document list keeps its index of paths and files by it).
    std::function<void(CDrawDoc&, const std::filesystem::path& oldPath)> onPathChanged;
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(std::string titleGbk) { m_strTitle = std::move(titleGbk); }

    // --- fields ---------------------------------------------------------------------------
    Size m_sizeDoc;                                  // canvas extent
    HmiVarTable m_varTable;                          // five parallel columns
    std::uint32_t m_nFormatWord = 0;
    ObjectList m_objects;                            // drawing order, head first
    std::int32_t m_bIsProjectDoc = 0;                // not stored
    ColorRef m_paperColor = kDefaultPaperColor;
    std::int32_t m_nMarginX = 0;
    std::int32_t m_nMarginY = 0;
    std::array<UndoSlot, kUndoSlots> m_undoRing;
    std::int32_t m_nUndoDepth = -1;
    std::int32_t m_nUndoSlot = -1;
    std::int32_t m_nRedoCount = 0;
    std::int32_t m_nSnapshotLock = 0;
    Point m_ptWindowOrigin;
    std::int32_t m_nWindowWidth = 0;
    std::int32_t m_nWindowHeight = 0;
    ObjectList m_screenNames;                        // name entries "<name>.drw"
    ObjectList m_subWindowNames;                     // name entries "<name>.dlg"
    ProjectSettings m_ProjectSettings{};
    SerialParams m_serial;
    std::int32_t m_nUserLevel = 0;                   // 1 junior, 2 advanced, 3 super; not stored
    std::int32_t m_bPort1Connected = 0;              // not stored
    std::int32_t m_bPort2Connected = 0;              // not stored
    // The PC's serial ports. The owners outlive both ports, and port 1 stops first.
    std::shared_ptr<SerialLinkOwner> m_pPort1Owner;  // online link (online_link.cpp)
    std::shared_ptr<SerialLinkOwner> m_pPort2Owner;
    CComPort m_ComPort2;
    CComPort m_ComPort1;
    TouchCalibration m_TouchCalibration{};

private:
    void Store(archive::ArchiveWriter& ar);
    // The stored bytes into `bytes` (its storage reused); why not (GBK) when they cannot be
    // made or pass kMaxFileBytes.
    std::optional<std::string> StoreInto(std::string& bytes);
    void Load(archive::ArchiveReader& ar);
    void TakeStoredFieldsFrom(CDrawDoc& other);
    void TakeUndoSnapshotOver(const UndoSlot& base);
    // Returns the document's own bytes (its objects as `ObjectFootprint` counts them).
    std::size_t SnapshotInto(UndoSlot& out, const UndoSlot& base);
    void dropUndoSlot(int slot);
    void capUndoRing(std::size_t documentBytes);
    void noteUndoSources();
    void ForgetUndoRing();
    [[nodiscard]] bool SaveNameListEdit();

    // Where the simulator moved the window from (`stored`, what a save writes) and to.
    struct RunMove {
        bool held = false;
        Point stored;
        Point movedTo;
    };
    // How far a save moves the objects back: zero unless the window is still where the
    // simulator put it.
    Point RunMoveBack() const;

    // The live object each object of the current slot was taken from or restored into, in
    // the slot's order; the next snapshot finds its unchanged objects through it.
    std::vector<const CDrawObj*> m_undoSources;
    std::size_t m_undoBytes = 0;
    std::size_t m_undoByteCap = kUndoFloorBytes;
    std::vector<DocumentView*> m_views;
    RunMove m_runMove;
    bool m_bModified = false;
    std::filesystem::path m_pathName;
    std::string m_strTitle;                          // GBK
};

} // namespace qv
