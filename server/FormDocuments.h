#pragma once
// The demo's form documents: "Visit report.ehtml", a zip of the folder "Visit report" holding
// its form page and the form data "data/ehtml.xml", "Price list.csv" in Shift_JIS and
// "Product sheet.html", a styled page.
// Stateless; any thread.

#include <string>

namespace qvserver {

class FormDocuments {
public:
    FormDocuments() = delete;

    [[nodiscard]] static std::string visitReport();
    [[nodiscard]] static std::string priceListShiftJis();
    [[nodiscard]] static std::string productSheet();
};

}  // namespace qvserver
