/*
 * Checks the look-up of control types, the carrying over of controls from one dialog to the next,
 * the walk along the tab chain and the brushes that give controls the picture behind them. The
 * reuse tests derive their records from one sample row, so a difference between two records comes
 * from the field a test changed. The tab tests feed the walk from a map of names. The brush test
 * uses real child windows and reads back a painted pixel, so it needs a session in which windows
 * can be shown and drawn.
 */
#include "dialogs/records/InstallerUnits.h"
#include "dialogs/window/BackgroundBrushCache.h"
#include "dialogs/window/ControlFactory.h"
#include "dialogs/window/ControlReuseCache.h"
#include "dialogs/window/TabChain.h"
#include "tests/unit/DialogFakes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Being listed and being creatable are two questions. Billboard is found as a type, yet
// CreateControl gives null for it just as it does for an unknown name, so a null control does not
// prove that the type is unknown.
TEST(ControlFactory, TypeNamesMatchExactlyAndSomeMakeNoControl)
{
    struct Case {
        const wchar_t* name;
        bool listed;
    } cases[] = {
        {L"PushButton", true},   {L"RadioButton", true}, {L"Billboard", true}, {L"DirectoryList", true},
        {L"DirectoryCombo", true}, {L"pushbutton", false}, {L"PushButton ", false}, {L"", false},
    };
    for (const Case& c : cases) {
        const ControlType* type = FindControlType(c.name);
        EXPECT_EQ(type != nullptr, c.listed) << c.name;
        // The expectation above does not end the test, so a failed look-up still gets here and
        // must not be dereferenced.
        if (type) {
            EXPECT_STREQ(type->name, c.name);
        }
    }
    PlainSession session;
    TestServices services(session);
    for (const wchar_t* name : {L"Billboard", L"DirectoryList", L"DirectoryCombo", L"pushbutton", L"NoSuchType"})
        EXPECT_EQ(CreateControl(services, name), nullptr) << name;
}

class ReuseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The unit height lives outside the fixture. It is kept here and put back in TearDown, or
        // later tests would measure with this one's value.
        previous_ = GetUnitHeight();
        // One unit is one pixel.
        SetUnitHeight(12);
        row_.type = L"Bitmap";
        row_.x = 12;
        row_.width = 488;
        row_.height = 75;
        row_.text = L"Banner";
        row_.attributes = 1;
    }
    void TearDown() override { SetUnitHeight(previous_); }

    // Reusable when asked, over a plain window.
    class Control final : public WindowControlBase {
    public:
        Control(DialogServices& services, const ControlRecord& record, bool reusable)
            : WindowControlBase(services), reusable_(reusable)
        {
            // The record goes over by address. The tests declare their records before the cache,
            // and locals are destroyed in reverse order, so the controls are gone before their
            // records.
            SetRecord(&record);
        }
        HWND Create(int, int, int, int) override { return nullptr; }
        bool IsReusable() override { return reusable_; }

    private:
        bool reusable_;
    };

    ControlRow row_;
    PlainSession session_;
    // Built from session_, which therefore has to be declared first.
    TestServices services_{session_};
    int previous_ = 0;
};

TEST_F(ReuseTest, TheKeyNamesTypeRectangleTextAndData)
{
    // The rectangle is written as edges, not sizes: x 12 and width 488 give the right edge 500,
    // and y, which SetUp leaves alone, gives 0 and the bottom 75. Empty data still leaves its
    // closing separator.
    EXPECT_EQ(ReuseKey(ControlTableRecord(row_)), L"Bitmap#(12,0,500,75)#Banner#");
    row_.data = L"x";
    EXPECT_EQ(ReuseKey(ControlTableRecord(row_)), L"Bitmap#(12,0,500,75)#Banner#x");
}

// Each case changes a fresh copy of the row. Attributes count here although the key leaves them
// out, so two rows with the same key can still be unequal and a match of keys alone is not enough
// for reuse.
TEST_F(ReuseTest, RowsAreEqualWhenWhatTheControlShowsIsEqual)
{
    const ControlTableRecord base(row_);
    struct Case {
        const char* change;
        void (*apply)(ControlRow&);
        bool equal;
    } cases[] = {
        {"nothing", [](ControlRow&) {}, true},
        {"name, property, help, next", [](ControlRow& r) { r.control = L"Other"; r.property = L"P"; r.help = L"h"; r.controlNext = L"n"; }, true},
        {"type", [](ControlRow& r) { r.type = L"Icon"; }, false},
        {"moved one unit", [](ControlRow& r) { r.x += 1; }, false},
        {"wider", [](ControlRow& r) { r.width += 1; }, false},
        {"attributes", [](ControlRow& r) { r.attributes = 3; }, false},
        {"extended attributes", [](ControlRow& r) { r.extAttributes = 1; }, false},
        {"text case", [](ControlRow& r) { r.text = L"banner"; }, false},
        {"data", [](ControlRow& r) { r.data = L"d"; }, false},
    };
    for (const Case& c : cases) {
        ControlRow changed = row_;
        c.apply(changed);
        EXPECT_EQ(RowsEqualForReuse(base, ControlTableRecord(changed)), c.equal) << c.change;
    }
}

// Offer answers null when the cache has taken the control over, and non-null when it was refused.
// Take hands ownership back to the caller and removes the entry.
TEST_F(ReuseTest, OnlyAReusableControlWithAnEqualRowAheadIsKeptAndTakenOnce)
{
    const ControlTableRecord current(row_);
    ControlRow movedRow = row_;
    movedRow.x += 1;
    const ControlTableRecord next(row_);
    const ControlTableRecord moved(movedRow);
    ControlReuseCache cache;

    // An equal row lies ahead, but the control says it is not reusable. The next line is the
    // reverse: reusable, but the row ahead is one unit further right.
    EXPECT_NE(cache.Offer(std::make_unique<Control>(services_, current, false), {&next}), nullptr);
    EXPECT_NE(cache.Offer(std::make_unique<Control>(services_, current, true), {&moved}), nullptr);
    auto kept = std::make_unique<Control>(services_, current, true);
    // Noted before the move, which leaves kept empty. The address serves for comparison alone.
    DialogControl* keptControl = kept.get();
    // One equal row anywhere in the list is enough; the moved one in front of it does no harm.
    EXPECT_EQ(cache.Offer(std::move(kept), {&moved, &next}), nullptr);
    // The first control under a key stays; the later one is given back.
    EXPECT_NE(cache.Offer(std::make_unique<Control>(services_, current, true), {&next}), nullptr);

    // A miss leaves the entry where it is, as the successful Take after it shows.
    EXPECT_EQ(cache.Take(moved), nullptr);
    EXPECT_EQ(cache.Take(next).get(), keptControl);
    EXPECT_EQ(cache.Take(next), nullptr);
    EXPECT_TRUE(cache.IsEmpty());
}

// The walk ends when the look-up gives null or when it meets a record it already has, which is not
// added twice. From A to B to C and back to B gives A, B, C. In the third case B points at Q, so
// row C is never reached.
TEST(TabChain, TheWalkStopsAtAMissingNameAndAtTheFirstRecordMetAgain)
{
    struct Case {
        const char* what;
        std::wstring first;
        std::map<std::wstring, std::wstring> next;
        std::vector<std::wstring> chain;
    } cases[] = {
        {"empty first", L"", {{L"A", L"B"}, {L"B", L""}}, {}},
        {"first names no row", L"Z", {{L"A", L"B"}}, {}},
        {"ends at a missing name, skipping a row", L"A", {{L"A", L"B"}, {L"B", L"Q"}, {L"C", L"A"}}, {L"A", L"B"}},
        {"loops back to the first", L"A", {{L"A", L"B"}, {L"B", L"C"}, {L"C", L"A"}}, {L"A", L"B", L"C"}},
        {"loops back to a later one", L"A", {{L"A", L"B"}, {L"B", L"C"}, {L"C", L"B"}}, {L"A", L"B", L"C"}},
        {"points at itself", L"A", {{L"A", L"A"}}, {L"A"}},
    };
    for (const Case& c : cases) {
        // Owns the records. The walk returns plain pointers into them, so this map has to outlive
        // the chain.
        std::map<std::wstring, std::unique_ptr<ControlTableRecord>> records;
        for (const auto& [name, next] : c.next) {
            ControlRow row;
            row.control = name;
            row.controlNext = next;
            records[name] = std::make_unique<ControlTableRecord>(row);
        }
        // Null is how the walk learns that a name has no row. The empty name is in none of the
        // maps, so it would get null as well.
        const auto chain = WalkTabChain(c.first, [&](const std::wstring& name) -> ControlTableRecord* {
            auto found = records.find(name);
            return found == records.end() ? nullptr : found->second.get();
        });
        std::vector<std::wstring> names;
        for (const ControlTableRecord* record : chain)
            names.push_back(record->GetName());
        EXPECT_EQ(names, c.chain) << c.what;
    }
}

// A child of the test window that provides or uses a background as told.
// The colour of what the brush, or else the window, paints.
COLORREF PaintedColour(HBRUSH brush, HWND window = nullptr)
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // Made to match the screen, not the memory context: a new memory context holds a monochrome
    // bitmap, and a bitmap made to match that would lose the colour.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 4, 4);
    // Kept so that it can be selected back, since a bitmap cannot be deleted while a context still
    // holds it.
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    const RECT all{0, 0, 4, 4};
    // Callers give either a brush or a window. WM_PRINTCLIENT has the window draw its client area
    // into the memory context before the call returns, so nothing on the screen affects the
    // reading.
    if (brush)
        ::FillRect(memory, &all, brush);
    else
        ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    const COLORREF colour = ::GetPixel(memory, 1, 1);
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

class BackgroundControl final : public WindowControlBase {
public:
    // Providers paint themselves in a colour of their own.
    BackgroundControl(DialogServices& services, bool provides, RECT rect) : WindowControlBase(services), provides_(provides)
    {
        Create(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    HWND Create(int left, int top, int width, int height) override
    {
        const DWORD style = WS_CHILD | WS_VISIBLE | (provides_ ? SS_BLACKRECT : 0);
        return CreateNativeWindow(L"STATIC", L"", style, 0, left, top, width, height);
    }
    bool ProvidesBackground() override { return provides_; }
    bool UsesParentBackground() override { return !provides_; }

private:
    bool provides_;
};

TEST(BackgroundBrushes, AControlWhollyOverTheLatestProviderPaintsWithItsPictureAligned)
{
    PlainSession session;
    TestServices services(session);
    ::SetWindowPos(services.GetHwnd(), nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The two providers overlap from x 100 to 200, where the one added later has to win.
    BackgroundControl first(services, true, RECT{0, 0, 200, 100});
    BackgroundControl second(services, true, RECT{100, 0, 300, 100});
    BackgroundBrushCache cache;
    cache.Add(first);
    cache.Add(second);
    HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
    // If the providers looked like the button face, the colour comparisons below would prove
    // nothing.
    ASSERT_NE(PaintedColour(face), PaintedColour(nullptr, first.GetHwnd()));
    HDC dc = ::GetDC(services.GetHwnd());

    // The origin is the provider's corner seen from the user's corner. A user at 150,20 over the
    // second provider at 100,0 gets 100 - 150 = -50 and 0 - 20 = -20. The third rectangle ends at
    // 101, one pixel below the first provider, so it is not wholly covered and gets none.
    struct Case {
        RECT rect;
        int provider;  // 0 none, 1 first, 2 second
        POINT origin;
    } cases[] = {
        {RECT{10, 20, 40, 50}, 1, POINT{-10, -20}},
        {RECT{150, 20, 180, 50}, 2, POINT{-50, -20}},
        {RECT{10, 20, 40, 101}, 0, POINT{}},
        {RECT{190, 10, 290, 20}, 2, POINT{-90, -10}},
    };
    HBRUSH firstBrush = nullptr;
    HBRUSH secondBrush = nullptr;
    for (const Case& c : cases) {
        BackgroundControl user(services, false, c.rect);
        ::SetBrushOrgEx(dc, 0, 0, nullptr);
        // The origin has just been set to 0,0, so the value read afterwards is the work of this
        // call and not of the case before.
        HBRUSH brush = cache.GetBrush(user, dc);
        POINT origin{};
        ::GetBrushOrgEx(dc, &origin);
        if (c.provider == 0) {
            EXPECT_EQ(brush, face);
            continue;
        }
        EXPECT_NE(brush, face);
        // Both providers paint alike, so the first one's colour stands for either. Which provider
        // was used shows in the brush handle and the origin.
        EXPECT_EQ(PaintedColour(brush), PaintedColour(nullptr, first.GetHwnd()));
        // The first handle seen for a provider is remembered. The second and fourth cases share a
        // provider and must get the same brush, not a new one for each request.
        HBRUSH& seen = c.provider == 1 ? firstBrush : secondBrush;
        if (!seen)
            seen = brush;
        EXPECT_EQ(brush, seen);
        EXPECT_EQ(origin.x, c.origin.x);
        EXPECT_EQ(origin.y, c.origin.y);
    }
    EXPECT_NE(firstBrush, secondBrush);
    // A provider asks about itself, and a hidden one is passed over.
    BackgroundControl user(services, false, RECT{10, 20, 40, 50});
    ::ShowWindow(first.GetHwnd(), SW_HIDE);
    // The user lies left of x 100, outside the second provider, so with the first hidden there is
    // nothing left but the button face.
    EXPECT_EQ(cache.GetBrush(user, dc), face);
    ::ReleaseDC(services.GetHwnd(), dc);
}

}  // namespace
