/*
 * Names a message box's icon by comparing pixels. The icon control is found among the box's
 * children, its screen area is copied into a 32-bit bitmap, and each standard icon is drawn into a
 * bitmap of the same size. The smallest sum of colour differences wins. Because the box may still
 * be painting, the whole comparison is repeated until the sum is zero or three seconds have
 * passed, and the best round counts.
 */
#include "tests/harness/MessageBoxIcon.h"

#include "core/Handle.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct ScreenDc {
    HDC dc = ::GetDC(nullptr);
    ~ScreenDc() { ::ReleaseDC(nullptr, dc); }
};

struct MemoryDc {
    HDC dc;
    explicit MemoryDc(HDC compatible) : dc(::CreateCompatibleDC(compatible)) {}
    ~MemoryDc() { ::DeleteDC(dc); }
};

// The pixels of a 32-bit top-down bitmap of the size, filled by the painter.
template <class Painter>
std::vector<std::uint32_t> Pixels(HDC screen, int width, int height, Painter paint)
{
    BITMAPINFO info{};
    // The negative height puts the top row first. At 32 bits a pixel the rows have no padding, so
    // the bitmap reads as one array of width times height values.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    UniqueGdiObject bitmap(::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return {};
    // Declared after the bitmap, so the context is deleted before the bitmap is.
    MemoryDc memory(screen);
    HGDIOBJ previous = ::SelectObject(memory.dc, bitmap.Get());
    // GDI may hold drawing back in a batch, so it is flushed before the bits are read straight
    // from memory.
    paint(memory.dc);
    ::GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    // Copied out because the memory behind the bits goes with the bitmap.
    std::vector<std::uint32_t> pixels(first, first + static_cast<std::size_t>(width) * height);
    ::SelectObject(memory.dc, previous);
    return pixels;
}

// Adds up the distances of the three colour bytes of each pixel pair; the unused top byte is left
// out. For 0x00FF0000 against 0x00F00005 the sum is 5 + 0 + 15 = 20.
long Difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    long sum = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
    return sum;
}

std::optional<Window> IconControl(const MessageBoxWindow& box)
{
    for (const Window& child : box.window.Descendants()) {
        const LONG style = ::GetWindowLongW(child.Handle(), GWL_STYLE);
        // The static control types are numbers in the low bits, not separate flags, so the type is
        // masked out and compared as a whole.
        if (child.ClassName() == L"Static" && (style & SS_TYPEMASK) == SS_ICON && child.IsVisible())
            return child;
    }
    return std::nullopt;
}

struct Match {
    MessageBoxIcon icon = MessageBoxIcon::None;
    // The worst value possible, so a round in which the screen could not be read never replaces a
    // real match.
    long difference = LONG_MAX;
};

// The standard icon closest to what the screen shows at the control now.
Match ClosestStandardIcon(const Window& icon)
{
    RECT rect{};
    ::GetWindowRect(icon.Handle(), &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    ScreenDc screen;
    const std::vector<std::uint32_t> shown = Pixels(screen.dc, width, height, [&](HDC dc) {
        ::BitBlt(dc, 0, 0, width, height, screen.dc, rect.left, rect.top, SRCCOPY);
    });
    if (shown.empty())
        return {};

    // Each standard icon over the background the box shows at its corner.
    const std::uint32_t background = shown.front();
    const struct {
        MessageBoxIcon icon;
        const wchar_t* id;
    } candidates[] = {{MessageBoxIcon::Error, IDI_HAND},
                      {MessageBoxIcon::Warning, IDI_EXCLAMATION},
                      {MessageBoxIcon::Information, IDI_ASTERISK},
                      {MessageBoxIcon::Question, IDI_QUESTION}};
    Match best;
    for (const auto& candidate : candidates) {
        const std::vector<std::uint32_t> drawn = Pixels(screen.dc, width, height, [&](HDC dc) {
            // The pixel holds red in its high colour byte, while a COLORREF holds it in the low
            // one: 0x00F0E0D0 becomes 0x00D0E0F0.
            UniqueGdiObject brush(::CreateSolidBrush(
                RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF)));
            // The fill comes first, because it shows through the transparent parts of the icon.
            // The zero sizes draw the icon at its own size.
            RECT all{0, 0, width, height};
            ::FillRect(dc, &all, static_cast<HBRUSH>(brush.Get()));
            ::DrawIconEx(dc, 0, 0, ::LoadIconW(nullptr, candidate.id), 0, 0, 0, nullptr, DI_NORMAL);
        });
        const long difference = Difference(shown, drawn);
        if (difference < best.difference)
            best = {candidate.icon, difference};
    }
    return best;
}

}  // namespace

MessageBoxIcon IdentifyMessageBoxIcon(const MessageBoxWindow& box)
{
    const std::optional<Window> icon = IconControl(box);
    if (!icon)
        return MessageBoxIcon::None;
    // A box that has just appeared may not be painted yet, and the screen then
    // still shows what was there before it: have the control paint itself and
    // read again until a standard icon matches exactly, or take the closest
    // one after a while.
    Match best;
    // A steady clock, so a change of the system time neither cuts the wait short nor stretches it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        ::RedrawWindow(icon->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const Match match = ClosestStandardIcon(*icon);
        // The best match is kept over all rounds, so a later, worse reading does not undo it.
        if (match.difference < best.difference)
            best = match;
        // Tested after a comparison, so at least one is made however slow the machine is.
        if (best.difference == 0 || std::chrono::steady_clock::now() >= until)
            return best.icon;
        ::Sleep(50);
    }
}

const char* IconName(MessageBoxIcon icon) noexcept
{
    switch (icon) {
    case MessageBoxIcon::Error:
        return "error";
    case MessageBoxIcon::Warning:
        return "warning";
    case MessageBoxIcon::Information:
        return "information";
    case MessageBoxIcon::Question:
        return "question";
    default:
        return "none";
    }
}
