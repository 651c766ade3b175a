/*
 * Tests the list of volumes and their disk costs, from the formatting and comparison of its texts
 * to the real list view. A fake session supplies the volumes and notes how it was asked, and
 * DdxLoad turns them into rows. Notifications of the view travel through the dialog window, so
 * sorting and groups work here just when that window reflects them. The helpers read the results
 * back with list view and header messages. Recorded DoAction events show whether a load asked for
 * the costs to be validated.
 */
#include "core/ShellIconCache.h"
#include "dialogs/controls/ListViewSorting.h"
#include "dialogs/controls/VolumeCostListControl.h"
#include "dialogs/controls/VolumeCostListSizes.h"
#include "resources/StringIds.h"
#include "tests/unit/ControlHost.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kKB = 1024;
constexpr std::uint64_t kMB = 1024 * kKB;
constexpr std::uint64_t kGB = 1024 * kMB;
// Required space counts units of 512 bytes.
constexpr int kRequiredMB = 2048;
// Enabled, visible, fixed volumes.
constexpr int kAttributes = 0x3 | kVolumesFixed;
constexpr wchar_t kAllColumns[] = L"{60}{60}{60}{60}{60}";

// A session whose volumes the test sets.
class VolumeSession final : public MsiSession {
public:
    explicit VolumeSession(MSIHANDLE install) : MsiSession(install) {}
    bool GetVolumeCosts(std::vector<VolumeSpaceInfo>& list, DWORD attributes) override
    {
        // The request is kept so that a test can check both the mask passed on and how often the
        // volumes were read.
        askedAttributes.push_back(attributes);
        list = volumes;
        return true;
    }

    std::vector<VolumeSpaceInfo> volumes;
    std::vector<DWORD> askedAttributes;
};

// total and free are bytes, whereas required counts units of 512 bytes: 1024 of them are 512 KB.
VolumeSpaceInfo Volume(const wchar_t* drive, std::uint64_t total, std::uint64_t free, int required)
{
    return VolumeSpaceInfo{drive, total, free, required, DRIVE_FIXED};
}

std::wstring Cell(HWND view, int item, int column)
{
    // Starts empty, so a cell without text, or one that does not exist, reads as an empty string.
    // Texts are cut at 63 characters.
    wchar_t text[64] = L"";
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = text;
    // column is the position in the view. Hidden columns are not created, so it can differ from
    // the position in the control's text.
    cell.cchTextMax = 64;
    ::SendMessageW(view, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell));
    return text;
}

int ItemCount(HWND view)
{
    return static_cast<int>(::SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
}

std::vector<std::wstring> Column(HWND view, int column)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < ItemCount(view); ++i)
        texts.push_back(Cell(view, i, column));
    return texts;
}

HWND HeaderOf(HWND view)
{
    return reinterpret_cast<HWND>(::SendMessageW(view, LVM_GETHEADER, 0, 0));
}

std::vector<std::wstring> Headers(HWND view)
{
    std::vector<std::wstring> headers;
    // A view without columns gives a count of 0 and so an empty list, which is what an empty
    // control text has to produce.
    for (int i = 0, count = Header_GetItemCount(HeaderOf(view)); i < count; ++i) {
        wchar_t text[64] = L"";
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 64;
        ::SendMessageW(view, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        headers.push_back(text);
    }
    return headers;
}

HDITEMW HeaderItem(HWND view, int column)
{
    HDITEMW item{};
    item.mask = HDI_FORMAT | HDI_IMAGE;
    ::SendMessageW(HeaderOf(view), HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
    return item;
}

bool IsSelected(HWND view, int item)
{
    return ::SendMessageW(view, LVM_GETITEMSTATE, item, LVIS_SELECTED) & LVIS_SELECTED;
}

std::vector<std::wstring> SelectedVolumes(HWND view)
{
    std::vector<std::wstring> selected;
    for (int i = 0; i < ItemCount(view); ++i)
        if (IsSelected(view, i))
            selected.push_back(Cell(view, i, 0));
    return selected;
}

LPARAM DataOf(HWND view, int item)
{
    LVITEMW entry{};
    entry.mask = LVIF_PARAM | LVIF_IMAGE;
    entry.iItem = item;
    ::SendMessageW(view, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry));
    // The value the control stored with the row. It is passed back in notifications and names the
    // row independently of its current position.
    return entry.lParam;
}

// As the view asks its parent for the group of a row.
int GroupOf(HWND view, LPARAM data)
{
    NMLVDISPINFOW request{};
    request.hdr = {view, 0, static_cast<UINT>(LVN_GETDISPINFOW)};
    request.item.mask = LVIF_GROUPID;
    request.item.lParam = data;
    // A preset that shows up unchanged in the result if the request gets no answer, instead of a
    // zero that could pass for a group.
    request.item.iGroupId = -5;
    ::SendMessageW(::GetParent(view), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    return request.item.iGroupId;
}

// A click on the header, as the user's: the view tells its parent.
void ClickHeader(HWND view, int column)
{
    HWND header = HeaderOf(view);
    // The rectangle is in the header's own coordinates, as the mouse messages expect. The middle
    // of the item is used because pressing near an edge would start resizing the column.
    RECT box{};
    ::SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&box));
    const LPARAM point = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::SendMessageW(header, WM_LBUTTONUP, 0, point);
}

constexpr int kPublishedActions[] = {EventId::DoAction};

class VolumeCostList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install_);
        ASSERT_TRUE(dialog_.Attach(services_.GetHwnd()));
        // Costing counts as finished by default, so a load in these tests publishes no validation
        // unless the test changes the property.
        session_.SetProperty(L"CostingComplete", L"1");
    }

    // Creates and initializes the control but loads no volumes; the caller has to call DdxLoad for
    // that. The record is kept in records_ and reached through its own pointer, so adding further
    // records does not move it and it outlives the controls of the test.
    std::unique_ptr<VolumeCostListControl> Make(const std::wstring& text, int attributes = kAttributes)
    {
        ControlRow row;
        row.dialog = L"SpaceDlg";
        row.control = L"Volumes";
        row.attributes = attributes;
        row.text = text;
        records_.push_back(std::make_unique<ControlTableRecord>(std::move(row)));
        auto control = std::make_unique<VolumeCostListControl>(services_);
        control->SetRecord(records_.back().get());
        EXPECT_NE(control->Create(0, 0, 400, 150), nullptr);
        control->Init();
        return control;
    }

    // The control of all columns, loaded with the volumes.
    std::unique_ptr<VolumeCostListControl> Loaded(std::vector<VolumeSpaceInfo> volumes)
    {
        // The volumes have to be in the session before DdxLoad, which reads them from there.
        session_.volumes = std::move(volumes);
        auto control = Make(kAllColumns);
        control->DdxLoad();
        return control;
    }

    // Members are built in this order and each needs earlier ones: the session takes the handle,
    // the services take the session and the recorder takes the bus of the services. Destruction
    // runs backwards, so the recorder goes while the bus still exists.
    UniqueMsiHandle install_ = OpenFixturePackage(L"volumes.msi", false);
    VolumeSession session_{install_.Get()};
    TestServices services_{session_};
    ReflectingDialog dialog_;
    EventRecorder actions_{services_.bus, kPublishedActions};
    std::vector<std::unique_ptr<ControlTableRecord>> records_;
};

TEST(SizeText, KilobytesGoUpToTheLargestFittingUnitWithTwoDecimalsOnlyBelowTen)
{
    // The unit grows when 1024 is reached, so 1023 stays in KB, and it stops at GB: 5 * 1024 GB is
    // written as 5120 GB. 1500 / 1024 = 1.4648 becomes 1.46, while 10444 / 1024 = 10.2 is past ten
    // and loses its decimals. Whole values such as 1 MB have none either, and a negative value is
    // scaled by its size, keeping the sign.
    struct Case {
        double kilobytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0 KB"},          {512, L"512 KB"},      {1023, L"1023 KB"},     {1024, L"1 MB"},
        {1536, L"1.50 MB"},    {20480, L"20 MB"},     {-1536, L"-1.50 MB"},   {10444, L"10 MB"},
        {3 * 1048576.0, L"3 GB"}, {1048576.0 * 1024 * 5, L"5120 GB"}, {1500, L"1.46 MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSizeText(c.kilobytes), c.text) << c.kilobytes;
}

TEST(ListSorting, EachKindComparesItsOwnWay)
{
    // Number reads the leading number and ignores the unit, so 900 KB equals 900 MB and an empty
    // text equals 0. Text ignores case. Version compares part by part as numbers, putting 1.10
    // after 1.9, and a shorter version comes before a longer one that starts the same. Date puts
    // text that is no date before real dates and treats two such texts as equal. In the last case
    // the OLE values are -1.25 and -1.75, so comparing them as plain numbers would reverse the two
    // times.
    struct Case {
        SortKind kind;
        const wchar_t* first;
        const wchar_t* second;
        int order;
    } cases[] = {
        {SortKind::Number, L"1.50 MB", L"900 KB", -1},   {SortKind::Number, L"900 KB", L"900 MB", 0},
        {SortKind::Number, L"-200 MB", L"0 KB", -1},     {SortKind::Number, L"", L"0 KB", 0},
        {SortKind::Text, L"c:", L"C:", 0},               {SortKind::Text, L"a:", L"B:", -1},
        {SortKind::Version, L"1.10", L"1.9", 1},         {SortKind::Version, L"1.2", L"1.2.0", -1},
        {SortKind::Version, L"2.0.1", L"2.0.1", 0},      {SortKind::Date, L"2020-03-01", L"2019-12-31", 1},
        {SortKind::Date, L"not a date", L"2019-12-31", -1}, {SortKind::Date, L"one", L"two", 0},
        {SortKind::Date, L"1899-12-29 06:00", L"1899-12-29 18:00", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareSortTexts(c.kind, c.first, c.second), c.order) << static_cast<int>(c.kind);
        // Swapping the arguments has to flip the sign, which a sort relies on for a consistent
        // order.
        EXPECT_EQ(CompareSortTexts(c.kind, c.second, c.first), -c.order) << static_cast<int>(c.kind);
    }
}

TEST_F(VolumeCostList, ColumnsAreThoseTheTextGivesAWidth)
{
    session_.volumes = {Volume(L"c:", 10 * kGB, 100 * kMB, 300 * kRequiredMB)};
    // The widths are matched to the columns by position, and a width of 0 or a missing entry
    // leaves that column out. In the second case Disk Size and Required are gone, so Available
    // moves to position 1 and Difference to position 2. The cells have to move along with their
    // headers. 100 MB free minus 300 MB required gives -200 MB.
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> headers;
        std::vector<int> widths;
        // Of the one row, by column.
        std::vector<std::wstring> cells;
    } cases[] = {
        {L"{60}{50}{40}", {L"Volume", L"Disk Size", L"Available"}, {60, 50, 40}, {L"C:", L"10 GB", L"100 MB"}},
        {L"{60}{0}{50}{0}{40}",
         {L"Volume", L"Available", L"Difference"},
         {60, 50, 40},
         {L"C:", L"100 MB", L"-200 MB"}},
        {kAllColumns,
         {L"Volume", L"Disk Size", L"Available", L"Required", L"Difference"},
         {60, 60, 60, 60, 60},
         {L"C:", L"10 GB", L"100 MB", L"300 MB", L"-200 MB"}},
        {L"{0}{50}", {L"Disk Size"}, {50}, {L"10 GB"}},
        {L"", {}, {}, {}},
    };
    for (const Case& c : cases) {
        auto control = Make(c.text);
        control->DdxLoad();
        HWND view = control->GetHwnd();
        EXPECT_EQ(Headers(view), c.headers) << c.text;
        std::vector<int> widths;
        std::vector<std::wstring> cells;
        for (int i = 0; i < static_cast<int>(c.headers.size()); ++i) {
            widths.push_back(static_cast<int>(::SendMessageW(view, LVM_GETCOLUMNWIDTH, i, 0)));
            cells.push_back(Cell(view, 0, i));
            // A list view keeps its first column left-aligned, so right alignment is checked from
            // the second one on.
            if (i > 0) {
                EXPECT_TRUE(HeaderItem(view, i).fmt & HDF_RIGHT) << c.text << " " << i;
            }
        }
        EXPECT_EQ(widths, c.widths) << c.text;
        EXPECT_EQ(cells, c.cells) << c.text;
        // Holds for the empty text as well: a volume is still added as a row when there is no
        // column to show it.
        EXPECT_EQ(ItemCount(view), 1) << c.text;
    }
}

TEST_F(VolumeCostList, RowsShowEachVolumesSizesGroupAndShortage)
{
    // A row is selected when the space is short, that is when Difference is negative. Otherwise a
    // volume that needs space belongs to ReceivesFiles and one that needs none to Other. For d:
    // 1024 units are 512 KB, and 1536 - 512 leaves 1024 KB, shown as 1 MB. For f: 3 units are 1536
    // bytes, shown as 1 KB without rounding up. A total of 0 leaves the sizes blank instead of
    // showing zeros.
    struct Case {
        VolumeSpaceInfo volume;
        std::vector<std::wstring> cells;
        bool selected;
        int group;
    } cases[] = {
        {Volume(L"c:", 10 * kGB, 100 * kMB, 300 * kRequiredMB),
         {L"C:", L"10 GB", L"100 MB", L"300 MB", L"-200 MB"},
         true,
         VolumeGroup::NotEnoughSpace},
        {Volume(L"d:", 2 * kGB, 1536 * kKB, 1024), {L"D:", L"2 GB", L"1.50 MB", L"512 KB", L"1 MB"}, false,
         VolumeGroup::ReceivesFiles},
        {Volume(L"e:", 40 * kMB, 20 * kMB, 0), {L"E:", L"40 MB", L"20 MB", L"0 KB", L"20 MB"}, false,
         VolumeGroup::Other},
        {Volume(L"f:", 2 * kGB, 0, 3), {L"F:", L"2 GB", L"0 KB", L"1 KB", L"-1 KB"}, true,
         VolumeGroup::NotEnoughSpace},
        // The system could not measure it.
        {Volume(L"z:", 0, 0, 0), {L"Z:", L"", L"", L"", L""}, false, VolumeGroup::Other},
    };
    std::vector<VolumeSpaceInfo> volumes;
    // Listed from the last; the rows come sorted by volume.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c)
        volumes.push_back(c->volume);
    auto control = Loaded(volumes);
    HWND view = control->GetHwnd();
    ASSERT_EQ(ItemCount(view), static_cast<int>(std::size(cases)));
    for (int i = 0; i < ItemCount(view); ++i) {
        // The cases are written in sorted order, so the row number is also the case number.
        const auto& c = cases[i];
        std::vector<std::wstring> cells;
        for (int column = 0; column < 5; ++column)
            cells.push_back(Cell(view, i, column));
        EXPECT_EQ(cells, c.cells) << i;
        EXPECT_EQ(IsSelected(view, i), c.selected) << cells[0];
        EXPECT_EQ(GroupOf(view, DataOf(view, i)), c.group) << cells[0];
    }
    EXPECT_EQ(GroupOf(view, 99), VolumeGroup::Other) << "a row the control does not know";
}

TEST_F(VolumeCostList, LoadingValidatesTheCostsUnlessCostingIsComplete)
{
    // An empty value and 0 both count as unfinished costing; 1 is the value that suppresses the
    // validation. Take has to empty the recorder for the next turn to see its own events.
    for (const wchar_t* complete : {L"", L"0", L"1"}) {
        session_.SetProperty(L"CostingComplete", complete);
        auto control = Loaded({});
        const std::vector<RecordedEvent> expected =
            std::wstring(complete) == L"1" ? std::vector<RecordedEvent>{}
                                           : std::vector<RecordedEvent>{{EventId::DoAction, L"InstallValidate", L""}};
        EXPECT_EQ(actions_.Take(), expected) << complete;
    }
    // One request per load, with the control's attributes passed on whole. The parentheses build
    // three equal elements; braces would make a list of two.
    EXPECT_EQ(session_.askedAttributes, (std::vector<DWORD>(3, kAttributes)));
}

TEST_F(VolumeCostList, HeaderClicksSortAndMoveTheMark)
{
    // The drive letters differ in case and arrive unsorted, so the first order shows that the rows
    // are sorted by volume on loading, without regard to case.
    auto control = Loaded({Volume(L"b:", 2 * kGB, 1536 * kKB, 0), Volume(L"A:", 2 * kGB, 900 * kKB, 0),
                           Volume(L"c:", 2 * kGB, 5 * kGB, 0)});
    HWND view = control->GetHwnd();
    using Texts = std::vector<std::wstring>;
    EXPECT_EQ(Column(view, 0), (Texts{L"A:", L"B:", L"C:"}));
    EXPECT_TRUE(HeaderItem(view, 0).fmt & HDF_IMAGE);

    // Only the leading numbers count: 1.50 MB before 5 GB before 900 KB.
    ClickHeader(view, 2);
    EXPECT_EQ(Column(view, 2), (Texts{L"1.50 MB", L"5 GB", L"900 KB"}));
    // The format is compared whole: right alignment has to survive the mark being added. Image 0
    // is the ascending mark and image 1 the descending one.
    EXPECT_EQ(HeaderItem(view, 2).fmt, HDF_STRING | HDF_BITMAP_ON_RIGHT | HDF_IMAGE | HDF_RIGHT);
    EXPECT_EQ(HeaderItem(view, 2).iImage, 0);
    EXPECT_FALSE(HeaderItem(view, 0).fmt & HDF_IMAGE);

    // Clicking the sorted column again reverses its direction, while moving to another column
    // starts ascending.
    ClickHeader(view, 2);
    EXPECT_EQ(Column(view, 2), (Texts{L"900 KB", L"5 GB", L"1.50 MB"}));
    EXPECT_EQ(HeaderItem(view, 2).iImage, 1);

    ClickHeader(view, 0);
    EXPECT_EQ(Column(view, 0), (Texts{L"A:", L"B:", L"C:"}));
    // Losing the mark removes HDF_IMAGE alone; the flag for its side and the alignment remain.
    EXPECT_EQ(HeaderItem(view, 2).fmt, HDF_STRING | HDF_BITMAP_ON_RIGHT | HDF_RIGHT);
    EXPECT_EQ(HeaderItem(view, 0).iImage, 0);
    EXPECT_FALSE(HeaderItem(view, 0).fmt & HDF_RIGHT);
}

TEST_F(VolumeCostList, SettingRefreshCostListsTheVolumesAgainInTheSameOrder)
{
    auto control = Loaded({Volume(L"c:", 10 * kGB, 100 * kMB, 300 * kRequiredMB), Volume(L"d:", 2 * kGB, 1 * kGB, 0)});
    HWND view = control->GetHwnd();
    // Two clicks make the order descending by Available, a state that differs from the one after
    // loading and so shows whether the refresh keeps it.
    ClickHeader(view, 2);
    ClickHeader(view, 2);
    actions_.Take();
    // With costing unfinished, a validation during the refresh would be published and recorded, so
    // the empty recorder further down proves that a refresh does not ask for one.
    session_.SetProperty(L"CostingComplete", L"0");
    // The volumes after the user moved the installation to d:.
    session_.volumes = {Volume(L"c:", 10 * kGB, 100 * kMB, 0), Volume(L"d:", 2 * kGB, 1 * kGB, 300 * kRequiredMB),
                        Volume(L"e:", 2 * kGB, 5 * kGB, 0)};

    // Another property's change is refused with false and must not read the volumes, which the
    // final count of two requests confirms: one for the load and one for the refresh.
    EXPECT_FALSE(control->OnEvent(EventMessage(EventId::QmPropertyChanged, L"OtherProperty")));
    EXPECT_EQ(ItemCount(view), 2);
    EXPECT_TRUE(control->OnEvent(EventMessage(EventId::QmPropertyChanged, L"QmRefreshCost")));

    using Texts = std::vector<std::wstring>;
    // Descending by the leading numbers of Available: 100 MB, 5 GB, 1 GB. Difference for D: is
    // 1024 - 300 = 724 MB.
    EXPECT_EQ(Column(view, 0), (Texts{L"C:", L"E:", L"D:"}));
    EXPECT_EQ(Column(view, 4), (Texts{L"100 MB", L"5 GB", L"724 MB"}));
    // C: was short of space before and is no longer, so its old selection must not survive the
    // refresh.
    EXPECT_EQ(SelectedVolumes(view), Texts{});
    EXPECT_EQ(Headers(view), (Texts{L"Volume", L"Disk Size", L"Available", L"Required", L"Difference"}));
    EXPECT_EQ(HeaderItem(view, 2).iImage, 1);
    EXPECT_TRUE(actions_.Take().empty());
    EXPECT_EQ(session_.askedAttributes.size(), 2u);
    // It was descending by what is available.
    ClickHeader(view, 2);
    // The next click reverses to ascending, 1, 5 and 100, which shows that the kept direction is
    // the real state and not just the mark.
    EXPECT_EQ(Column(view, 0), (Texts{L"D:", L"E:", L"C:"}));
}

TEST_F(VolumeCostList, NeitherTheUserNorOthersChangeTheRows)
{
    // C: lacks 200 MB and E: has nothing free for its 1 KB, while D: needs no space. Selection
    // here reports a shortage, so the view has to allow several selected rows.
    auto control = Loaded({Volume(L"c:", 10 * kGB, 100 * kMB, 300 * kRequiredMB), Volume(L"d:", 2 * kGB, 1 * kGB, 0),
                           Volume(L"e:", 2 * kGB, 0, 2)});
    HWND view = control->GetHwnd();
    using Texts = std::vector<std::wstring>;
    ASSERT_EQ(SelectedVolumes(view), (Texts{L"C:", L"E:"})) << "every volume short of space";
    EXPECT_FALSE(StyleOf(view) & LVS_SINGLESEL);

    // The left field carries the kind of rectangle wanted into the message, which then overwrites
    // it with the result.
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageW(view, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    // The point lies on D:, the unselected row, where a click that got through would change the
    // selection.
    const LPARAM point = MAKELPARAM(row.left + 5, (row.top + row.bottom) / 2);
    for (UINT message : {WM_LBUTTONDOWN, WM_RBUTTONDOWN})
        EXPECT_EQ(::SendMessageW(view, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, point), 0);
    ::SendMessageW(view, WM_LBUTTONUP, 0, point);
    for (WPARAM key : {VK_DOWN, VK_SPACE, VK_HOME})
        ::SendMessageW(view, WM_KEYDOWN, key, 0);
    EXPECT_EQ(SelectedVolumes(view), (Texts{L"C:", L"E:"}));

    LVITEMW change{};
    // The mask names the state bits to change. One message tries to select D: and the other to
    // deselect C:, so both directions have to be refused even when they come from code and not
    // from the user.
    change.stateMask = LVIS_SELECTED;
    change.state = LVIS_SELECTED;
    ::SendMessageW(view, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&change));
    change.state = 0;
    ::SendMessageW(view, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(SelectedVolumes(view), (Texts{L"C:", L"E:"}));
}

TEST_F(VolumeCostList, DrivesShowTheirFolderIconsAndTheHeaderItsSortMarks)
{
    auto control = Loaded({Volume(L"c:", 10 * kGB, 100 * kMB, 0)});
    HWND view = control->GetHwnd();
    // The same handle is expected, since the icon index below has meaning just within the shell's
    // image list.
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(::SendMessageW(view, LVM_GETIMAGELIST, LVSIL_SMALL, 0)),
              ShellIconCache::Instance().imageList);
    LVITEMW entry{};
    entry.mask = LVIF_IMAGE;
    ::SendMessageW(view, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry));
    EXPECT_EQ(entry.iImage, GetFolderIconIndex(L"c:"));

    auto marks = reinterpret_cast<HIMAGELIST>(::SendMessageW(HeaderOf(view), HDM_GETIMAGELIST, 0, 0));
    ASSERT_NE(marks, nullptr);
    ASSERT_EQ(ImageList_GetImageCount(marks), 2);
    int width = 0, height = 0;
    ImageList_GetIconSize(marks, &width, &height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    // The ascending mark points up, the descending one down, on what lies behind.
    HDC screen = ::GetDC(nullptr);
    HDC canvas = ::CreateCompatibleDC(screen);
    // Made from the screen, because a fresh memory device context holds a monochrome bitmap and a
    // bitmap made from it would have no colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(canvas, bitmap);
    const RECT all{0, 0, 16, 16};
    for (int image : {0, 1}) {
        ::FillRect(canvas, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ImageList_Draw(marks, image, canvas, 0, 0, ILD_NORMAL);
        // Both points lie left of the middle, one above the other, where a triangle covers just
        // its wide end. The upward mark is wide below and so paints row 9 but not row 6; the
        // downward mark does the reverse. The corner stays white if the mark is drawn
        // transparently.
        const COLORREF low = ::GetPixel(canvas, 5, 9), high = ::GetPixel(canvas, 5, 6);
        EXPECT_EQ(::GetPixel(canvas, 0, 0), RGB(255, 255, 255)) << image;
        EXPECT_EQ(image == 0 ? high : low, RGB(255, 255, 255)) << image;
        EXPECT_NE(image == 0 ? low : high, RGB(255, 255, 255)) << image;
    }
    ::SelectObject(canvas, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(canvas);
    // The older systems' strip is there as well.
    UniqueGdiObject classic(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_SORT_MARKS_CLASSIC),
                                         IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    EXPECT_TRUE(classic);
}

}  // namespace
