#pragma once
// The demo's form documents: "Visit report.ehtml", a zip of the folder "Visit report" holding
// its form page and the form data "data/ehtml.xml", and "Price list.csv" in Shift_JIS.
// Stateless; any thread.

#include <string>

namespace qvserver {

class FormDocuments {
public:
    FormDocuments() = delete;

    [[nodiscard]] static std::string visitReport();
    [[nodiscard]] static std::string priceListShiftJis();
};

}  // namespace qvserver
