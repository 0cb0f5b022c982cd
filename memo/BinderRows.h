#pragma once
// What the binder screens share about their rows: the shown name of a binder, the orders of
// binders and memos by their last-modified times, the date line of a row, the search bar
// they add over the list, and the binder memo marks of a listed memo. No state; main thread.

#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class SearchBar;
class SearchBarDelegate;
class View;
}  // namespace pf

namespace qv {

class fileInformation;

class BinderRows {
public:
    BinderRows() = delete;

    // Binder sort types (the settings' choice).
    static constexpr int64_t kSortNameUp = 0;
    static constexpr int64_t kSortNameDown = 1;
    static constexpr int64_t kSortNewestFirst = 7;
    static constexpr double kRowHeight = 44;

    // The name as the edition shows it (displayNameShow with displaynameShowDic).
    static std::string shownName(const fileInformation& record);
    // compareBinderItems: by shown name for sort types 0 and 1, else newest first (stable for
    // times that are equal or do not parse).
    static void sortBinders(FileInfoList& list, int64_t sortType);
    // compareMemoItems, compareByLastModifiedTime: newest first.
    static void sortNewestFirst(FileInfoList& list);
    // The localized format (five integers: year, month, day, hour, minute) filled with the
    // record's last-modified time; "" when it does not parse.
    static std::string dateLine(const fileInformation& record, const std::string& formatKey);
    // A listed memo marked for the file opener: a binder's, editable, of the memo type.
    static void markAsBinderMemo(fileInformation& record);

    // The bar the screens put over their header on first use: the screen's width, sized to
    // fit, a cancel button, the placeholder key localized.
    static std::shared_ptr<pf::SearchBar> makeSearchBar(double width, const std::string& placeholderKey,
                                                        std::weak_ptr<pf::SearchBarDelegate> delegate);
    // Adds the bar to the view again, gives it the keyboard and, when asked, clears its text.
    static void showSearchBar(pf::View& parent, const std::shared_ptr<pf::SearchBar>& bar, bool clearText);
};

}  // namespace qv
