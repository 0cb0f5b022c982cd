/*
 * Shows, for each component, a column of row views around its selected row, with contents from a
 * weakly held data source and delegate. Loading happens on the first layout, or earlier if a
 * selection or component reload needs it. loadComponent refreshes the row count and clamps the
 * selection, then showRows rebuilds the visible window, recycling views. selectRow changes the
 * selection silently, whereas spinToRow, used for taps, also tells the delegate.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace pf {

// Clear, as on the platform: what lies behind the wheel shows through.
PickerView::PickerView(Rect frame) : View(frame) { setOpaque(false); }

int64_t PickerView::numberOfRowsInComponent(int64_t component) const {
    if (component < 0 || component >= numberOfComponents()) return 0;
    return components_[static_cast<size_t>(component)].rows;
}

void PickerView::reloadAllComponents() {
    // Set before the data source is asked, so a selectRow call from inside its callbacks does not
    // start another full load.
    loaded_ = true;
    auto source = dataSource_.lock();
    const int64_t count = source ? std::max<int64_t>(0, source->numberOfComponentsInPickerView(*this)) : 0;
    for (auto& component : components_) {
        // The views leave the hierarchy here because resize may drop their component. Components
        // that survive keep their map, so showRows can still offer those views for reuse, and they
        // also keep their selection.
        for (auto& [row, view] : component.shown) view->removeFromSuperview();
    }
    components_.resize(static_cast<size_t>(count));
    for (int64_t c = 0; c < count; ++c) loadComponent(c);
}

void PickerView::reloadComponent(int64_t component) {
    if (!loaded_) reloadAllComponents();
    if (component >= 0 && component < numberOfComponents()) loadComponent(component);
}

void PickerView::loadComponent(int64_t index) {
    auto source = dataSource_.lock();
    Component& component = components_[static_cast<size_t>(index)];
    component.rows = source ? std::max<int64_t>(0, source->numberOfRowsInComponent(*this, index)) : 0;
    // A selection of 9 becomes 3 when only 4 rows are left; an empty component falls back to 0.
    component.selected = component.rows == 0 ? 0 : std::clamp<int64_t>(component.selected, 0, component.rows - 1);
    showRows(index);
}

double PickerView::widthOf(int64_t component) const {
    auto del = delegate_.lock();
    const double asked = del ? del->widthForComponent(const_cast<PickerView&>(*this), component) : -1;
    // A negative width means the delegate has no preference, and the column gets an equal share:
    // 300 points over 3 components give 100 each. Zero is accepted as a width.
    if (asked >= 0) return asked;
    return components_.empty() ? 0 : bounds().width() / static_cast<double>(components_.size());
}

double PickerView::rowHeightOf(int64_t component) const {
    auto del = delegate_.lock();
    const double asked = del ? del->rowHeightForComponent(const_cast<PickerView&>(*this), component) : -1;
    // Unlike a width, a height of zero also falls back to the default, since touchesEnded divides
    // by it.
    return asked > 0 ? asked : kDefaultRowHeight;
}

Size PickerView::rowSizeForComponent(int64_t component) const { return {widthOf(component), rowHeightOf(component)}; }

void PickerView::showRows(int64_t index) {
    Component& component = components_[static_cast<size_t>(index)];
    auto del = delegate_.lock();
    double x = 0;
    // A column starts where the widths of those before it end, so changing one width moves all
    // columns to its right.
    for (int64_t c = 0; c < index; ++c) x += widthOf(c);
    const double width = widthOf(index), height = rowHeightOf(index);
    const double middle = bounds().height() / 2 - height / 2;
    std::map<int64_t, std::shared_ptr<View>> previous = std::move(component.shown);
    component.shown.clear();
    for (int64_t row = component.selected - kRowsAroundSelection; row <= component.selected + kRowsAroundSelection; ++row) {
        if (row < 0 || row >= component.rows) continue;
        std::shared_ptr<View> reusing;
        // A row gets its own earlier view if there is one, otherwise the leftover view with the
        // lowest row. The delegate may therefore be handed a view that showed another row and must
        // fill it completely.
        if (auto it = previous.find(row); it != previous.end()) {
            reusing = it->second;
            previous.erase(it);
        } else if (!previous.empty()) {
            reusing = previous.begin()->second;
            previous.erase(previous.begin());
        }
        std::shared_ptr<View> view = del ? del->viewForRow(*this, row, index, reusing) : nullptr;
        if (!view) {
            // Without a delegate view a label is used, recycled when possible; its text, alignment
            // and font are set anew because it may come from another row.
            auto label = std::dynamic_pointer_cast<Label>(reusing);
            if (!label) label = std::make_shared<Label>();
            label->setText(del ? del->titleForRow(*this, row, index) : std::string{});
            label->setTextAlignment(TextAlignment::Center);
            label->setFont(Font::systemFont(row == component.selected ? 21 : 17));
            view = label;
        }
        if (view != reusing && reusing) reusing->removeFromSuperview();
        // The selected row is centred and the others are offset from it. At a height of 200 with
        // rows of 32 it starts at 84, and the next row at 116.
        view->setFrame(Rect(x, middle + static_cast<double>(row - component.selected) * height, width, height));
        view->setAlpha(row == component.selected ? 1 : 0.4);
        if (view->superviewPointer() != this) addSubview(view);
        component.shown[row] = view;
    }
    // What is left in previous was neither kept nor recycled, so it must leave the hierarchy.
    for (auto& [row, view] : previous) view->removeFromSuperview();
}

void PickerView::selectRow(int64_t row, int64_t component, bool) {
    if (!loaded_) reloadAllComponents();
    if (component < 0 || component >= numberOfComponents()) return;
    Component& c = components_[static_cast<size_t>(component)];
    if (c.rows == 0) return;
    // Out-of-range rows are clamped, not rejected: row 12 of 5 selects row 4.
    c.selected = std::clamp<int64_t>(row, 0, c.rows - 1);
    showRows(component);
}

int64_t PickerView::selectedRowInComponent(int64_t component) const {
    if (component < 0 || component >= numberOfComponents()) return -1;
    const Component& c = components_[static_cast<size_t>(component)];
    // -1 stands for no selection, so an empty component is not mistaken for one with row 0
    // selected.
    return c.rows == 0 ? -1 : c.selected;
}

std::string PickerView::titleForRow(int64_t row, int64_t component) {
    const auto del = delegate_.lock();
    return del ? del->titleForRow(*this, row, component) : std::string{};
}

// Finds only rows in the window around the selection; others have no view and give null.
std::shared_ptr<View> PickerView::viewForRow(int64_t row, int64_t component) const {
    if (component < 0 || component >= numberOfComponents()) return nullptr;
    const auto& shown = components_[static_cast<size_t>(component)].shown;
    auto it = shown.find(row);
    return it == shown.end() ? nullptr : it->second;
}

void PickerView::spinToRow(int64_t row, int64_t component) {
    selectRow(row, component);
    // Read back because selectRow may have clamped the row. A negative value means a bad component
    // or an empty one, and the delegate is not called. Otherwise it is called even if the
    // selection did not change.
    const int64_t selected = selectedRowInComponent(component);
    if (selected < 0) return;
    if (auto del = delegate_.lock()) del->didSelectRow(*this, selected, component);
}

void PickerView::layoutSubviews() {
    if (!loaded_) {
        // The load already places the rows, so the return avoids doing it twice. Later layouts
        // place them again to follow new bounds.
        reloadAllComponents();
        return;
    }
    for (int64_t c = 0; c < numberOfComponents(); ++c) showRows(c);
}

void PickerView::touchesEnded(const Touches& touches) {
    const Point p = touches.front()->locationInView(this);
    double x = 0;
    for (int64_t c = 0; c < numberOfComponents(); ++c) {
        const double width = widthOf(c);
        if (p.x >= x && p.x < x + width) {
            const double height = rowHeightOf(c);
            // Counts rows from the selected one. With height 200 and rows of 32, a tap at y = 120
            // gives 36 / 32, so 1; at y = 80 it gives -0.125, which floor turns into -1 where a
            // plain cast would give 0.
            const double offset = std::floor((p.y - (bounds().height() / 2 - height / 2)) / height);
            spinToRow(selectedRowInComponent(c) + static_cast<int64_t>(offset), c);
            return;
        }
        x += width;
    }
}

std::string PickerView::dumpState() const {
    std::string state;
    for (size_t c = 0; c < components_.size(); ++c) {
        // Two components read like "selected=2,0", with -1 for an empty one; without components
        // the string is empty.
        state += (c == 0 ? "selected=" : ",") + std::to_string(selectedRowInComponent(static_cast<int64_t>(c)));
    }
    return state;
}

}  // namespace pf
