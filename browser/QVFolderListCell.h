#pragma once
// The one cell of every folder list. The row's record alone decides its kind; each kind has
// its own reuse identifier, its own subviews (made once, when the cell is made) and its own
// height, and a cell keeps its kind for life. Configuring a cell sets every text and image of
// its kind again and re-applies the widths that follow the table's width, so a reused cell
// shows nothing of its previous row. Main thread only.

#include "platform/graphics/Geometry.h"
#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
struct Color;
class ImageView;
class Label;
class TableView;
}  // namespace pf

namespace qv {

class fileInformation;

class QVFolderListCell : public pf::TableViewCell {
public:
    enum class Kind {
        folderSearched,
        myFileSearched,
        shareFileSearched,
        blank,  // a search hit outside the two file areas: no identifier, never reused
        folder,
        briefCaseFile,
        myFile,
        shareFile,
        sendFile,
        null,
    };

    static constexpr double kPlainRowHeight = 60;
    static constexpr double kFileRowHeight = 80;
    static constexpr double kLargeShareHitHeight = 100;

    // The kind of a row's record, in the order the kinds are tested.
    static Kind kindOf(const fileInformation& record);
    // "QVFolderListCell_TYPE_…", or "" for a blank cell.
    static std::string reuseIdentifierOf(Kind kind);
    // The row height of a record.
    static double folderListCellHeight(const fileInformation& record);

    // A configured cell for the record: reused from the table's pool of its kind, or made.
    // currentDirInfo (the folder the screen shows) only serves the search-path line.
    static std::shared_ptr<QVFolderListCell> folderListCellFromTableView(pf::TableView& table,
                                                                         const fileInformation& record,
                                                                         const fileInformation* currentDirInfo);

    QVFolderListCell(Kind kind, std::string reuseIdentifier);

    Kind kind() const { return kind_; }
    // Absent for the kinds that do not show them.
    const std::shared_ptr<pf::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<pf::Label>& labName() const { return labName_; }
    const std::shared_ptr<pf::Label>& labTimeSize() const { return labTimeSize_; }
    const std::shared_ptr<pf::Label>& labAuthor() const { return labAuthor_; }
    const std::shared_ptr<pf::ImageView>& accessImageView() const { return accessImageView_; }
    const std::shared_ptr<pf::Label>& searchPathLabel() const { return searchPathLabel_; }

    // The thumbnail when one has arrived (and no offline mark overrides it), else the named icon.
    void setIconImage(const fileInformation& record);
    void setInfoName(const std::string& name);
    // No colour: black.
    void setTimeAndSize(const std::string& text, const std::optional<pf::Color>& color);
    void setAuthor(const std::string& text);
    void setSearchPath(const std::string& text);
    // An empty name clears the image.
    void setAccessImage(const std::string& name);

private:
    void buildSubviews();
    void applyWidths(double tableWidth);
    void fill(const fileInformation& record, const fileInformation* currentDirInfo);
    bool showThumbnail(const fileInformation& record, double rowHeight);

    Kind kind_;
    std::shared_ptr<pf::ImageView> iconImageView_;
    std::shared_ptr<pf::Label> labName_;
    std::shared_ptr<pf::Label> labTimeSize_;
    std::shared_ptr<pf::Label> labAuthor_;
    std::shared_ptr<pf::ImageView> accessImageView_;
    std::shared_ptr<pf::Label> searchPathLabel_;
};

}  // namespace qv
