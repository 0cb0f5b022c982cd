#pragma once
// A screen's say over a search bar. Ranges count UTF-16 code units.

#include "platform/ui/TextInputTraits.h"

#include <string>

namespace pf {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& /*bar*/) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& /*bar*/) {}
    virtual bool searchBarShouldEndEditing(SearchBar& /*bar*/) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar& /*bar*/) {}
    virtual bool shouldChangeTextInRange(SearchBar& /*bar*/, TextRange /*range*/, const std::string& /*text*/) { return true; }
    virtual void textDidChange(SearchBar& /*bar*/, const std::string& /*searchText*/) {}
    virtual void searchBarSearchButtonClicked(SearchBar& /*bar*/) {}
    virtual void searchBarCancelButtonClicked(SearchBar& /*bar*/) {}
};

}  // namespace pf
