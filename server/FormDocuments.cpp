#include "server/FormDocuments.h"

#include "server/StoredZip.h"

namespace qvserver {

namespace {

// The page hands its fields back as one JSON object through alert(), and asks for a photo with
// alert("setImages"); the viewer answers with changeImageValue(name).
constexpr const char* kVisitReportPage = R"page(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Visit report</title>
<script>
function send() {
  var form = document.forms[0];
  alert(JSON.stringify({customer: form.customer.value, visited: form.visited.value,
                        notes: form.notes.value, contact: {name: form.contact.value}}));
}
function changeImageValue(name) { document.getElementById("photo").src = name; }
</script></head>
<body>
<h1>Visit report</h1>
<form>
<p>Customer <input name="customer" value="Harbour Trading"></p>
<p>Visited on <input name="visited" value="2026-12-01"></p>
<p>Contact <input name="contact" value="Ms Sato"></p>
<p>Notes <textarea name="notes">Demo of the new catalogue.</textarea></p>
<p><img id="photo" alt="no photo yet"></p>
<p><input type="button" value="Add photo" onclick="alert('setImages')">
<input type="button" value="Save" onclick="send()"></p>
</form>
</body></html>
)page";

constexpr const char* kVisitReportData =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><customer>Harbour Trading</customer>"
    "<visited>2026-12-01</visited><notes>Demo of the new catalogue.</notes><pagephotosrc></pagephotosrc></root>";

// 品名,単価（円）,在庫 and four rows, in Shift_JIS with CR LF line ends.
constexpr const char* kPriceList =
    "\x95i\x96\xbc,\x92P\x89\xbf\x81i\x89~\x81j,\x8d\xdd\x8c\xc9\x0d\x0a"
    "\x83m\x81[\x83g A5,320,120\x0d\x0a"
    "\x83{\x81[\x83\x8b\x83y\x83\x93 \x8d\x95,110,450\x0d\x0a"
    "\x95t\xe2\xb3 75mm,250,80\x0d\x0a"
    "\x83t\x83@\x83"
    "C\x83\x8b A4,180,200\x0d\x0a";

}  // namespace

std::string FormDocuments::visitReport() {
    return StoredZip::make({{"Visit report/Visit report.html", kVisitReportPage},
                            {"Visit report/data/ehtml.xml", kVisitReportData}});
}

std::string FormDocuments::priceListShiftJis() { return kPriceList; }

}  // namespace qvserver
