#pragma once
// How a table lays out and reacts: heights, header and footer views, selection, editing.
// Heights below zero mean "the table's own default".

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"

#include <memory>
#include <optional>
#include <string>

namespace pf {

class TableView;
class TableViewCell;
class View;

class TableViewDelegate : public ScrollViewDelegate {
public:
    static constexpr double kAutomaticDimension = -1;

    virtual double heightForRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) { return kAutomaticDimension; }
    virtual double heightForHeaderInSection(TableView& /*table*/, int64_t /*section*/) { return kAutomaticDimension; }
    virtual double heightForFooterInSection(TableView& /*table*/, int64_t /*section*/) { return kAutomaticDimension; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& /*table*/, int64_t /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& /*table*/, int64_t /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView& /*table*/, TableViewCell& /*cell*/, IndexPath /*indexPath*/) {}
    virtual void didEndDisplayingCell(TableView& /*table*/, TableViewCell& /*cell*/, IndexPath /*indexPath*/) {}

    virtual bool shouldHighlightRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) { return true; }
    // nullopt refuses the selection; another path selects that row instead.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& /*table*/, IndexPath indexPath) { return indexPath; }
    virtual void didSelectRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {}
    virtual void didDeselectRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {}
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {}

    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {
        return "Delete";
    }
};

}  // namespace pf
