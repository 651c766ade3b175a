#pragma once
// "ListView": the property's `ListView` rows with their icons from the
// `Binary` table; the selection is the property's value. Icons of 32 or 48
// pixels show the items in list mode.

#include "dialogs/controls/ListViewControlBase.h"
#include "dialogs/drawing/FeatureImageList.h"

namespace ListViewAttribute {
constexpr int IconSize16 = 0x200000;
constexpr int IconSize32 = 0x400000;
}  // namespace ListViewAttribute

class ListViewControl final : public ListViewControlBase {
public:
    explicit ListViewControl(DialogServices& services);

    HWND Create(int left, int top, int width, int height) override;
    bool DdxLoad() override;

    int IconSize() const { return iconSize_; }
    HIMAGELIST Images() const { return images_.Get(); }

private:
    std::optional<LRESULT> OnListNotify(const NMHDR& header) override;
    void BuildIcons();

    ListViewItemSource source_;
    FeatureImageList images_;
    int iconSize_ = 16;
};

// 48 with both size bits, 32 with only the larger, else 16.
int ListViewIconSize(int attributes);
