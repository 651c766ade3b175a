#pragma once
// What the two feature trees share: a tree of the package's features filled
// once from the process's feature data, the selection model over it, the
// events a selection publishes, the tree's own `ControlEvent` rows, and the
// reset that sends every feature back to the state it had when the tree was
// filled. The trees differ in their pictures and in how the user changes a
// state.

#include "dialogs/drawing/FeatureImageList.h"
#include "dialogs/features/FeatureSelectionModel.h"
#include "dialogs/features/FeatureTreeWindow.h"
#include "dialogs/features/TreeViewControlBase.h"
#include "session/ui/ControlEventRunner.h"

#include <string>
#include <vector>

struct FeatureRecord;

// The bitmap strips of a tree's feature pictures and the width of one picture
// in each.
struct FeaturePictureStrips {
    int currentBitmap;
    int currentWidth;
    int olderBitmap;
    int olderWidth;
};

class FeatureTreeControl : public TreeViewControlBase {
public:
    FeatureTreeControl(DialogServices& services, const wchar_t* windowName, FeaturePictureStrips strips);

    HWND Create(int left, int top, int width, int height) override;
    // Fills the tree.
    void Init() override;
    // Empties the selection properties.
    void Detach() override;
    // Selects the first root item.
    bool DdxLoad() override;
    // The dialog's reset.
    bool PublishValue() override;

    const FeatureSelectionModel& Model() const { return model_; }

protected:
    // The feature pictures; a tree with more image lists adds them.
    virtual void BuildImageLists();
    // The picture of a display state, for an item that is the caret item or not.
    virtual int PictureIndex(int displayState, bool caret) const = 0;
    // Shows the item's display state; by default the picture alone.
    virtual void ShowDisplayState(HTREEITEM item, int displayState, bool caret);

    void RefreshPictures();
    // The reflected selection change; failures are shown and the tree goes on.
    LRESULT OnSelectionChanged();
    // The code of a notification of the tree's own window that the dialog
    // reflected back to it; nothing for other messages.
    std::optional<int> ReflectedNotification(UINT message, LPARAM lParam) const;
    // The item and its feature when the tree shows it; a null feature otherwise.
    const FeatureRecord* FeatureOfItem(HTREEITEM item);
    HTREEITEM CaretItem() const;

    void PublishFeatureState(const std::wstring& feature, int state);
    void RunControlEvents();
    // Volume cost lists reload on it.
    void PublishRefreshCost();

    FeatureTreeWindow items_;
    FeatureSelectionModel model_;
    ControlEventRunner runner_;
    FeatureImageList pictures_;

private:
    HTREEITEM AddFeatureItem(const FeatureRecord& feature);
    HTREEITEM AddFeatureItem(const FeatureRecord& feature, std::vector<std::wstring>& pending);
    void PublishSelection();
    void SetPicture(HTREEITEM item, int index);

    const wchar_t* windowName_;
    FeaturePictureStrips strips_;
};
