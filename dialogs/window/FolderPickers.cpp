/*
 * Lets the user pick a folder, with the shell's IFileOpenDialog from Vista on and with an adapted
 * open-file dialog on older systems. Both open at the folder that SplitExistingPath takes from the
 * start path; the older one also offers the remainder in its name box. The older picker is changed
 * through a hook and a subclassed frame, the newer one through an event object that lives only
 * while the picker shows. Both return an empty string when no path was obtained. Two further
 * functions adjust a path after the pick and show no window.
 */
#include "dialogs/window/FolderPickers.h"

#include "core/CallbackGuard.h"
#include "core/FileExistence.h"
#include "core/Handle.h"
#include "core/PathText.h"
#include "core/SystemLibrary.h"
#include "core/Text.h"
#include "core/WindowsVersion.h"
#include "window/WindowSubclass.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include <array>
#include <optional>

namespace {

// Controls of the open-file dialog.
constexpr int kFileTypeLabel = 1089;
constexpr int kFileTypeList = 1136;
constexpr int kPlainFileNameEdit = 1152;
constexpr int kNameLabel = 1090;
constexpr int kNameBox = 1148;
constexpr int kShellView = 1121;
// OFN_ENABLEHOOK is what makes the dialog call lpfnHook, and a hooked dialog can be resized only
// with OFN_ENABLESIZING. OFN_EXPLORER puts the hook's window inside the frame, on which OnInit
// relies.
constexpr DWORD kFolderDialogFlags = OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
// Matches no file, so that only folders are listed.
constexpr wchar_t kFolderFilter[] = L"Folders Only\0zzzzzzzzz.zzzzzzzzzzzzzzzzzzzzzz\0";
// The structure without the fields that systems before 4.90 lack.
constexpr DWORD kOldOpenFileNameSize = 76;

using GetOpenFileNameFunction = BOOL(WINAPI*)(OPENFILENAMEW*);
using CreateItemFunction = HRESULT(WINAPI*)(PCWSTR, IBindCtx*, REFIID, void**);

// The open-file dialog as a folder picker: the hook adapts the dialog, and the
// frame's select button takes the path shown without the dialog's own checks.
class FolderBrowseDialog final : public WindowSubclass {
public:
    FolderBrowseDialog(HWND owner, const FolderLabels& labels, const std::wstring& folder, std::wstring remainder)
        : labels_(labels), folder_(folder), remainder_(std::move(remainder))
    {
        const bool recent = CompareWindowsVersion(WindowsVersionTest{4, 90, 0, 0}, false);
        dialog_.lStructSize = recent ? sizeof(OPENFILENAMEW) : kOldOpenFileNameSize;
        dialog_.hwndOwner = owner;
        dialog_.hInstance = ::GetModuleHandleW(nullptr);
        dialog_.lpstrFilter = kFolderFilter;
        // The structure keeps bare pointers into this object's members, so the object must stay
        // where it is until Run has returned.
        dialog_.lpstrFile = file_.data();
        dialog_.nMaxFile = static_cast<DWORD>(file_.size());
        dialog_.lpstrFileTitle = title_.data();
        dialog_.nMaxFileTitle = static_cast<DWORD>(title_.size());
        dialog_.lpstrInitialDir = folder_.c_str();
        dialog_.Flags = kFolderDialogFlags;
        dialog_.lpfnHook = Hook;
        // The hook is a static function; this field is how it finds its object.
        dialog_.lCustData = reinterpret_cast<LPARAM>(this);
    }

    std::wstring Run()
    {
        static const UniqueModule library = LoadSystemLibrary(L"comdlg32.dll");
        static const auto open = FindExport<GetOpenFileNameFunction>(library.Get(), "GetOpenFileNameW");
        // A missing export, a cancelled dialog and a failed one all give an empty path.
        if (!open || !open(&dialog_))
            return {};
        // The path comes from chosen_, which HandleMessage fills, and not from file_, because the
        // select button bypasses the dialog's own handling.
        return chosen_.data();
    }

private:
    static UINT_PTR CALLBACK Hook(HWND hook, UINT message, WPARAM, LPARAM lParam) noexcept
    {
        return GuardCallback(hook, UINT_PTR{0}, [&]() -> UINT_PTR {
            if (message == WM_INITDIALOG) {
                // Only WM_INITDIALOG carries the structure, so the object's address moves to the
                // window's user data for later messages. A message that arrives earlier finds null
                // there and is passed over.
                auto* self = reinterpret_cast<FolderBrowseDialog*>(reinterpret_cast<OPENFILENAMEW*>(lParam)->lCustData);
                ::SetWindowLongPtrW(hook, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
                self->OnInit(hook);
                return 0;
            }
            auto* self = reinterpret_cast<FolderBrowseDialog*>(::GetWindowLongPtrW(hook, GWLP_USERDATA));
            if (self && message == WM_NOTIFY)
                self->OnNotify(*reinterpret_cast<const OFNOTIFYW*>(lParam));
            // Zero leaves the message to the dialog's default handling.
            return 0;
        });
    }

    void OnInit(HWND hook)
    {
        // The hook's window is a child of the real dialog, and the controls to change belong to
        // that parent.
        HWND frame = ::GetParent(hook);
        for (int id : {kFileTypeLabel, kFileTypeList, kPlainFileNameEdit})
            ::SendMessageW(frame, CDM_HIDECONTROL, id, 0);
        ::SendMessageW(frame, CDM_SETCONTROLTEXT, IDOK, reinterpret_cast<LPARAM>(labels_.selectButton.c_str()));
        ::SendMessageW(frame, CDM_SETCONTROLTEXT, kNameLabel, reinterpret_cast<LPARAM>(labels_.folderName.c_str()));
        // From here on Handle() is the frame, and OnNotify starts to act.
        Attach(frame);
    }

    void OnNotify(const OFNOTIFYW& notify)
    {
        HWND frame = Handle();
        if (!frame)
            return;
        // Entering a folder puts the remainder back in the name box. With the start folder C:\Apps
        // and the remainder New, the box reads New again in each folder visited.
        if (notify.hdr.code == CDN_FOLDERCHANGE) {
            ::SetDlgItemTextW(frame, kNameBox, remainder_.c_str());
        } else if (notify.hdr.code == CDN_SELCHANGE) {
            HWND view = ::GetDlgItem(frame, kShellView);
            HWND list = view ? ::GetDlgItem(view, 1) : nullptr;
            if (!list)
                return;
            // Starting at -1 searches from the first item. The result is -1 when nothing is
            // selected, and the name box then falls back to the remainder.
            const int item = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
            std::wstring text = remainder_;
            if (item >= 0) {
                std::array<wchar_t, MAX_PATH> buffer{};
                LVITEMW request{};
                request.iSubItem = 0;
                request.pszText = buffer.data();
                // The size limits what the list copies, so a longer name is cut to fit the buffer.
                request.cchTextMax = static_cast<int>(buffer.size());
                ::SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&request));
                text = buffer.data();
            }
            ::SetDlgItemTextW(frame, kNameBox, text.c_str());
        }
    }

    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM) override
    {
        // Only a click on the select button, notification code 0, is taken over. The path must be
        // read before EndDialog, while the frame can still answer; if it gives none, chosen_ stays
        // empty and so does the result of Run.
        if (message != WM_COMMAND || LOWORD(wParam) != IDOK || HIWORD(wParam) != 0)
            return std::nullopt;
        ::SendMessageW(Handle(), CDM_GETFILEPATH, chosen_.size(), reinterpret_cast<LPARAM>(chosen_.data()));
        ::EndDialog(Handle(), 1);
        return 0;
    }

    FolderLabels labels_;
    std::wstring folder_;
    std::wstring remainder_;
    OPENFILENAMEW dialog_{};
    std::array<wchar_t, MAX_PATH> file_{};
    std::array<wchar_t, 256> title_{};
    std::array<wchar_t, MAX_PATH> chosen_{};
};

// The chosen item's path; empty when it has none in the file system.
std::wstring FileSystemPath(IShellItem& item)
{
    wchar_t* path = nullptr;
    if (FAILED(item.GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        return {};
    // The text is copied before the shell's own string is released.
    std::wstring text = path;
    ::CoTaskMemFree(path);
    return text;
}

// Wine's picker does nothing when the select button is pressed with an empty
// name box; the system's picker then takes the folder it shows, and so does
// this one. Lives on the caller's stack while the picker shows.
class CurrentFolderOnEmptyName final : public IFileDialogEvents, private WindowSubclass {
public:
    // Only a reference is kept, so the dialog must outlive this object. PickFolderVista declares
    // the picker first, which destroys it last.
    explicit CurrentFolderOnEmptyName(IFileDialog& dialog) : dialog_(dialog) {}

    // Empty unless the select button took the folder shown.
    const std::wstring& Chosen() const noexcept { return chosen_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override
    {
        if (!out)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IFileDialogEvents) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IFileDialogEvents*>(this);
        return S_OK;
    }
    // The counts are constant because the stack decides the lifetime, not the references. The
    // picker must therefore be unadvised before the object goes out of scope.
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 1; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }

    // The first folder shown: the picker's window exists by then.
    HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog* dialog) noexcept override
    {
        return GuardCallback(nullptr, HRESULT{S_OK}, [&] {
            IOleWindow* created = nullptr;
            // Once a window is attached, later folder changes do nothing. If the window cannot be
            // had, the picker still works, just without the handling of an empty name.
            if (Handle() || !dialog ||
                FAILED(dialog->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&created))))
                return S_OK;
            UniqueComPtr<IOleWindow> window(created);
            HWND handle = nullptr;
            if (SUCCEEDED(window.Get()->GetWindow(&handle)) && handle)
                Attach(handle);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog*) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*,
                                               FDE_SHAREVIOLATION_RESPONSE*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog*) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) noexcept override
    {
        return E_NOTIMPL;
    }

private:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM) override
    {
        // The name is examined last, and only for a click on the select button. With a name in the
        // box the click goes on to the picker.
        if (message != WM_COMMAND || LOWORD(wParam) != IDOK || HIWORD(wParam) != 0 || !IsNameEmpty())
            return std::nullopt;
        IShellItem* shown = nullptr;
        if (FAILED(dialog_.GetFolder(&shown)))
            return std::nullopt;
        UniqueComPtr<IShellItem> folder(shown);
        chosen_ = FileSystemPath(*folder.Get());
        // A folder without a file system path is left to the picker's own handling.
        if (chosen_.empty())
            return std::nullopt;
        // Show returns the code given here, so PickFolderVista sees success and then finds the
        // path in Chosen().
        dialog_.Close(S_OK);
        return 0;
    }

    bool IsNameEmpty() const
    {
        wchar_t* name = nullptr;
        // A name that cannot be read counts as not empty, so the picker handles the click itself.
        if (FAILED(dialog_.GetFileName(&name)))
            return false;
        const bool empty = !name || !*name;
        ::CoTaskMemFree(name);
        return empty;
    }

    IFileDialog& dialog_;
    std::wstring chosen_;
};

class DefaultFolderPicker final : public FolderPicker {
public:
    std::wstring PickFolder(const std::wstring& startPath, HWND owner, const FolderLabels& labels) override
    {
        if (IsVistaOrLater())
            return PickFolderVista(kPredefinedBrowser, owner, startPath, labels);
        return PickFolderWithFileDialog(kPredefinedBrowser, startPath, owner, labels);
    }
};

}  // namespace

std::wstring PickFolderWithFileDialog(const std::wstring& dialog, const std::wstring& startPath, HWND owner,
                                      const FolderLabels& labels)
{
    // Any other dialog name shows nothing and gives the same empty result as a cancelled pick.
    if (dialog != kPredefinedBrowser)
        return {};
    std::wstring remainder;
    const std::wstring folder = SplitExistingPath(startPath, remainder);
    FolderBrowseDialog browser(owner, labels, folder, remainder);
    return browser.Run();
}

std::wstring PickFolderVista(const std::wstring& dialog, HWND owner, const std::wstring& startPath,
                             const FolderLabels& labels)
{
    if (dialog != kPredefinedBrowser)
        return {};
    IFileOpenDialog* created = nullptr;
    // COM must be initialised on the calling thread. If the picker cannot be created, the caller
    // gets an empty path.
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_ALL, IID_IFileOpenDialog,
                                  reinterpret_cast<void**>(&created))))
        return {};
    UniqueComPtr<IFileOpenDialog> picker(created);
    picker.Get()->SetOptions(FOS_PICKFOLDERS);
    picker.Get()->SetTitle(labels.location.c_str());
    picker.Get()->SetOkButtonLabel(labels.selectButton.c_str());
    picker.Get()->SetFileNameLabel(labels.folderName.c_str());

    static const UniqueModule shell = LoadSystemLibrary(L"shell32.dll");
    // The function is looked up at run time because shell32 has it only from Vista on.
    static const auto createItem = FindExport<CreateItemFunction>(shell.Get(), "SHCreateItemFromParsingName");
    std::wstring remainder;
    const std::wstring folder = SplitExistingPath(startPath, remainder);
    IShellItem* start = nullptr;
    // If no item can be made of the start folder, the picker opens wherever it would by itself.
    if (createItem && SUCCEEDED(createItem(folder.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&start)))) {
        UniqueComPtr<IShellItem> item(start);
        picker.Get()->SetFolder(item.Get());
    }

    CurrentFolderOnEmptyName events(*picker.Get());
    DWORD cookie = 0;
    const bool advised = SUCCEEDED(picker.Get()->Advise(&events, &cookie));
    const HRESULT shown = picker.Get()->Show(owner);
    // The picker must drop its pointer to events before that object leaves the stack; the cookie
    // means something only if Advise succeeded.
    if (advised)
        picker.Get()->Unadvise(cookie);
    // Cancelling also arrives as a failure code.
    if (FAILED(shown))
        return {};
    // This comes before GetResult, because a picker closed from the handler has not completed a
    // choice of its own.
    if (!events.Chosen().empty())
        return events.Chosen();
    IShellItem* chosen = nullptr;
    if (FAILED(picker.Get()->GetResult(&chosen)))
        return {};
    UniqueComPtr<IShellItem> result(chosen);
    return FileSystemPath(*result.Get());
}

std::wstring WithoutDoubledFolderName(const std::wstring& path)
{
    // A path that exists is never shortened, even if its last two names are equal.
    if (path.empty() || ::PathFileExistsW(path.c_str()))
        return path;
    const std::wstring parent = GetParentFolder(path);
    // With C:\Apps present and C:\Apps\Apps absent, the second becomes C:\Apps. If the parent is
    // missing too, the path stays as it was.
    if (parent.empty() || GetFileName(path) != GetFileName(parent) || !::PathFileExistsW(parent.c_str()))
        return path;
    return parent;
}

std::wstring FolderValueAfterPick(const std::wstring& picked, const std::wstring& previous)
{
    // An empty pick is passed on, so the caller can still recognise a cancelled picker.
    if (picked.empty())
        return picked;
    const std::wstring chosen = NormalizedPath(picked);
    const std::wstring before = NormalizedPath(previous);
    if (before.empty())
        return picked;
    // With C:\Apps\Tool as the previous value, picking that folder or C:\Apps keeps C:\Apps\Tool
    // as it was written, while D:\Data replaces it. The normalized forms serve only for comparing
    // and are not returned.
    if (CompareNoCase(chosen, before) == 0 || CompareNoCase(chosen, GetParentFolder(before)) == 0)
        return previous;
    return picked;
}

FolderPicker& SystemFolderPicker()
{
    // Created at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static DefaultFolderPicker picker;
    return picker;
}
