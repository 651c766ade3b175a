#include "setup/wizard/PrereqWizardSheet.h"

#include "core/PictureImage.h"
#include "core/ResourceData.h"
#include "core/ResourceModule.h"
#include "core/RichEditLibrary.h"
#include "resources/StringIds.h"
#include "setup/prerequisites/PrerequisitesManager.h"
#include "setup/ui/SetupUi.h"
#include "window/DialogIcons.h"
#include "window/PostedWork.h"
#include "window/WindowCentring.h"

#include <commctrl.h>

namespace {

// A bitmap of the target's client size (the desktop's without a target) from
// the IMAGE_FILE resource; none when the resource is no loadable picture.
void LoadWizardImage(unsigned id, HWND target, HBITMAP& bitmap)
{
    const ResourceData image = LoadResourceData(L"IMAGE_FILE", id);
    PictureImage picture(&bitmap);
    if (picture.LoadFromMemory(image.data, image.size))
        picture.RenderToBitmap(target ? target : ::GetDesktopWindow(), false);
}

RECT ChildRect(HWND parent, int id)
{
    // GetWindowRect answers in screen coordinates; mapping the rectangle as two points turns both
    // corners into the parent's client coordinates.
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(parent, id), &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

int DefaultWizardButton(bool back, bool next, bool finish) noexcept
{
    if (next)
        return kWizardNext;
    if (finish)
        return kWizardFinish;
    return back ? kWizardBack : kWizardCancel;
}

int HeaderImageHeight(int pageWidth) noexcept
{
    // Multiplies before dividing, so the integer division loses less than a pixel: width 533 gives
    // 64, width 500 gives 32000 / 533 = 60.
    return pageWidth * 64 / 533;
}

PrereqWizardSheet::PrereqWizardSheet(PrerequisitesManager& manager, SetupUi& ui)
    : manager(manager), ui(ui), welcomeShown(!manager.options.IsWelcomeHidden()),
      licenseShown(manager.options.HasOptionLetter(L'e')), welcome(*this), license(*this), list(*this),
      download(*this), sites(*this), install(*this)
{
    // The optional pages are counted as they are added, so pagesBeforeList is also the list page's
    // zero-based position: 2 with both, 0 with neither.
    if (welcomeShown) {
        AddPage(welcome);
        ++pagesBeforeList;
    }
    if (licenseShown) {
        AddPage(license);
        ++pagesBeforeList;
    }
    AddPage(list);
    AddPage(download);
    AddPage(sites);
    AddPage(install);
}

PrereqWizardSheet::~PrereqWizardSheet()
{
    // The two bitmaps are plain handles owned by the sheet; the bold font is released by its own
    // wrapper.
    if (exterior_)
        ::DeleteObject(exterior_);
    if (header_)
        ::DeleteObject(header_);
}

void PrereqWizardSheet::Run(HWND owner)
{
    // The welcome and licence pages hold RichEdit controls.
    LoadRichEdit();
    RunModal(owner, PSH_WIZARD | PSH_WIZARDHASFINISH, L"");
    // The install page is a member of the sheet, so its worker must have ended before the caller
    // may destroy the sheet.
    install.WaitForWorker();
}

void PrereqWizardSheet::EnableButton(int id, bool enabled)
{
    HWND sheet = Handle();
    if (id != kWizardBack && id != kWizardNext && id != kWizardFinish) {
        ::EnableWindow(::GetDlgItem(sheet, id), enabled);
        return;
    }
    auto isOn = [&](int button) {
        return button == id ? enabled : ::IsWindowEnabled(::GetDlgItem(sheet, button)) != FALSE;
    };
    const bool back = isOn(kWizardBack);
    const bool next = isOn(kWizardNext);
    const bool finish = isOn(kWizardFinish);
    const DWORD buttons =
        (back ? PSWIZB_BACK : 0) | (next ? PSWIZB_NEXT : 0) | (finish ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH);
    ::SendMessageW(sheet, PSM_SETWIZBUTTONS, 0, buttons);
    // Enter goes on with the page's step: the frame alone would make Finish
    // the default whenever it is enabled, which skips the prerequisites.
    ::SendMessageW(sheet, DM_SETDEFID, DefaultWizardButton(back, next, finish), 0);
}

void PrereqWizardSheet::SetTitle()
{
    // The posted text must stay where it is until the sheet reads it.
    if (title_.empty())
        title_ = ui.GetTitle();
    ::PostMessageW(Handle(), PSM_SETTITLEW, 0, reinterpret_cast<LPARAM>(title_.c_str()));
}

void PrereqWizardSheet::OnPageActivated()
{
    // The frame is set up once, on the first activation; the title and the Finish button below are
    // renewed on each one.
    if (!activated_) {
        activated_ = true;
        SetDialogIcons(Handle(), GetResourceModule(), IDI_SETUP);
        CentreWindow(Handle());
        RECT client{};
        ::GetClientRect(Handle(), &client);
        // The divider is moved to the left edge and widened by its former offset: at left 11 in a
        // client width of 500 it becomes 511 wide and still reaches the right edge. This precedes
        // resize_.Init, so that the layout starts from the new place.
        const RECT divider = ChildRect(Handle(), kWizardDivider);
        ::SetWindowPos(::GetDlgItem(Handle(), kWizardDivider), nullptr, 0, divider.top, client.right + divider.left,
                       divider.bottom - divider.top, SWP_NOZORDER | SWP_NOACTIVATE);
        resize_.Init(Handle(),
                     {{kWizardBack, MoveX | MoveY},
                      {kWizardNext, MoveX | MoveY},
                      {kWizardFinish, MoveX | MoveY},
                      {kWizardCancel, MoveX | MoveY},
                      {kWizardHelp, MoveX | MoveY},
                      {kWizardHeader, SizeX},
                      {kWizardDivider, MoveY | SizeX}},
                     true);
    }
    SetTitle();
    EnableButton(kWizardFinish, (!licenseShown || license.accepted) && manager.AreRequiredMet());
}

void PrereqWizardSheet::PlacePage(HWND page) const
{
    if (!page)
        return;
    RECT client{};
    ::GetClientRect(Handle(), &client);
    // The page ends where the divider begins, so the divider must already be in its final place. A
    // marked page fills that area; another keeps a margin of 11 on each side, 478 wide in a client
    // width of 500.
    const int bottom = ChildRect(Handle(), kWizardDivider).top;
    if (::GetPropW(page, L"IsExterior"))
        ::SetWindowPos(page, nullptr, 0, 0, client.right, bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    else
        ::SetWindowPos(page, nullptr, 11, 11, client.right - 22, bottom - 22, SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT PrereqWizardSheet::GetBoldFont(HWND titleControl)
{
    // The first title control to ask decides the face and size for all later callers. A control
    // that reports no font gets the default GUI font as the model.
    if (!boldFont_) {
        LOGFONTW font{};
        auto current = reinterpret_cast<HFONT>(::SendMessageW(titleControl, WM_GETFONT, 0, 0));
        ::GetObjectW(current ? static_cast<HGDIOBJ>(current) : ::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        font.lfWeight = FW_BOLD;
        boldFont_.Reset(::CreateFontIndirectW(&font));
    }
    return static_cast<HFONT>(boldFont_.Get());
}

HBITMAP PrereqWizardSheet::GetExteriorBitmap(HWND target)
{
    // Only the first target sets the bitmap's size; later callers get the same handle and must not
    // delete it. After a failed load the handle is still null, and the next call tries again.
    if (!exterior_)
        LoadWizardImage(IDR_WIZARD_EXTERIOR, target, exterior_);
    return exterior_;
}

HBITMAP PrereqWizardSheet::GetHeaderBitmap(HWND target)
{
    if (!header_)
        LoadWizardImage(IDR_WIZARD_HEADER, target, header_);
    return header_;
}

HBRUSH PrereqWizardSheet::GetHeaderBrush()
{
    if (!headerBrush_ && header_)
        headerBrush_.Reset(::CreatePatternBrush(header_));
    return static_cast<HBRUSH>(headerBrush_.Get());
}

HWND PrereqWizardSheet::CurrentPage() const
{
    return reinterpret_cast<HWND>(::SendMessageW(Handle(), PSM_GETCURRENTPAGEHWND, 0, 0));
}

std::optional<LRESULT> PrereqWizardSheet::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The install worker asks its restart question through the sheet.
    if (RunPostedWork(message, lParam))
        return 0;
    switch (message) {
    case WM_NCDESTROY:
        DiscardPostedWork(Handle());
        return std::nullopt;
    case WM_SIZE: {
        // The original procedure goes first, so that its own placing cannot undo the layout.
        // PlacePage comes last because it reads the divider's new top.
        const LRESULT result = CallOriginal(message, wParam, lParam);
        resize_.Apply();
        PlacePage(CurrentPage());
        return result;
    }
    case WM_ENDSESSION:
        // Windows tells the top-level window only; the install page's runner
        // starts no further installer.
        if (wParam)
            manager.mustStop = true;
        return 0;
    case WM_GETMINMAXINFO:
        resize_.LimitMinimum(*reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    default:
        return std::nullopt;
    }
}
