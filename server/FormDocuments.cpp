/*
 * Builds three sample documents from text constants compiled into the program, so making them
 * reads no file and keeps nothing between calls. The price list and the product sheet go out byte
 * for byte as written here, while the visit report is a page and its data packed together. Those
 * two parts depend on each other: on load the page's script fetches the XML by relative path and
 * copies its elements into the form. A change to an element name, a form field name or an entry
 * path therefore has to be made on both sides.
 */
#include "server/FormDocuments.h"

#include "server/StoredZip.h"

namespace qvserver {

namespace {

// The page hands its fields back as one JSON object through alert(), and asks for a photo with
// alert("setImages"); the viewer answers with changeImageValue(name). Opened again, it shows
// what was saved last: it reads its own data/ehtml.xml.
constexpr const char* kVisitReportPage = R"page(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Visit report</title>
<meta name="viewport" content="width=device-width">
<style>
body { font-family: sans-serif; margin: 0; background: #f3f5f8; color: #1d2733; }
header { background: #2b5d8a; color: #fff; padding: 14px 16px; }
header h1 { font-size: 20px; margin: 0; }
form { padding: 8px 16px; }
label { display: block; font-size: 13px; color: #4a5868; margin: 12px 0 4px; }
input[type=text], textarea { box-sizing: border-box; width: 100%; font-size: 16px; padding: 8px;
  border: 1px solid #b8c4d0; border-radius: 6px; background: #fff; }
textarea { height: 72px; }
#photo { display: block; max-width: 100%; max-height: 120px; margin-top: 8px; }
.buttons { display: flex; gap: 12px; margin-top: 18px; }
.buttons input { flex: 1; font-size: 16px; padding: 10px; border-radius: 6px; border: 0; }
#addPhoto { background: #dfe7ef; color: #2b5d8a; }
#save { background: #2b5d8a; color: #fff; }
</style>
<script>
var photoName = "";
function send() {
  var form = document.forms[0];
  alert(JSON.stringify({customer: form.customer.value, visited: form.visited.value,
                        notes: form.notes.value, contact: {name: form.contact.value},
                        pagephotosrc: photoName}));
}
function changeImageValue(name) {
  photoName = name;
  var photo = document.getElementById("photo");
  photo.src = name;
  photo.alt = name;
}
function textOf(xml, path) {
  var node = xml.querySelector(path);
  return node ? node.textContent : null;
}
function showSaved() {
  var request = new XMLHttpRequest();
  request.onload = function () {
    var xml = new DOMParser().parseFromString(request.responseText, "application/xml");
    var form = document.forms[0];
    var fields = {customer: "root > customer", visited: "root > visited", notes: "root > notes",
                  contact: "root > contact > name"};
    for (var name in fields) {
      var value = textOf(xml, fields[name]);
      if (value !== null) form[name].value = value;
    }
    var photo = textOf(xml, "root > pagephotosrc");
    if (photo) changeImageValue(photo);
  };
  request.open("GET", "data/ehtml.xml");
  request.send();
}
</script></head>
<body onload="showSaved()">
<header><h1>Visit report</h1></header>
<form onsubmit="return false">
<label for="customer">Customer</label><input type="text" id="customer" name="customer" value="Harbour Trading">
<label for="visited">Visited on</label><input type="text" id="visited" name="visited" value="2026-12-01">
<label for="contact">Contact</label><input type="text" id="contact" name="contact" value="Ms Sato">
<label for="notes">Notes</label><textarea id="notes" name="notes">Demo of the new catalogue.</textarea>
<img id="photo" alt="no photo yet">
<div class="buttons">
<input type="button" id="addPhoto" value="Add photo" onclick="alert('setImages')">
<input type="button" id="save" value="Save" onclick="send()">
</div>
</form>
</body></html>
)page";

// Values that showSaved() in the page finds on first opening. An element that is missing leaves
// the input as the HTML has it: there is no contact element here, so textOf gives null and the
// field stays "Ms Sato". An element that is present but empty would clear its text field, since
// only null is skipped. The empty pagephotosrc is tested for truth instead, so no image is loaded
// and photoName stays "". The XML declaration has to remain the very first characters, or the
// parser rejects the document.
constexpr const char* kVisitReportData =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><customer>Harbour Trading</customer>"
    "<visited>2026-12-01</visited><notes>Demo of the new catalogue.</notes><pagephotosrc></pagephotosrc></root>";

// A product sheet: a styled page (header, a price table, a note box) for the document viewer.
constexpr const char* kProductSheetPage = R"page(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Product sheet</title>
<meta name="viewport" content="width=device-width">
<style>
body { font-family: serif; margin: 0; color: #222; }
header { background: linear-gradient(#3f7a4f, #2d5a3a); color: #fff; padding: 16px; }
header h1 { margin: 0; font-size: 22px; }
header p { margin: 4px 0 0; font-size: 13px; opacity: 0.85; }
main { padding: 12px 16px; }
table { border-collapse: collapse; width: 100%; font-family: sans-serif; font-size: 14px; }
th { background: #e6efe8; text-align: left; }
th, td { border-bottom: 1px solid #c9d6cc; padding: 6px 4px; }
td.price { text-align: right; font-variant-numeric: tabular-nums; }
.note { margin-top: 16px; border-left: 4px solid #d9a52b; background: #fdf6e3; padding: 8px 12px;
  font-family: sans-serif; font-size: 13px; }
</style></head>
<body>
<header><h1>Field notebooks</h1><p>Spring range, prices before tax</p></header>
<main>
<table>
<tr><th>Item</th><th>Size</th><th>Price</th></tr>
<tr><td>Notebook, ruled</td><td>A5</td><td class="price">320</td></tr>
<tr><td>Notebook, squared</td><td>A5</td><td class="price">340</td></tr>
<tr><td>Pocket pad</td><td>A7</td><td class="price">150</td></tr>
<tr><td>Binder sheets</td><td>A4</td><td class="price">180</td></tr>
</table>
<p class="note">Orders of forty or more ship the next working day.</p>
</main>
</body></html>
)page";

// 品名,単価（円）,在庫 and four rows, in Shift_JIS with CR LF line ends.
constexpr const char* kPriceList =
    "\x95i\x96\xbc,\x92P\x89\xbf\x81i\x89~\x81j,\x8d\xdd\x8c\xc9\x0d\x0a"
    "\x83m\x81[\x83g A5,320,120\x0d\x0a"
    "\x83{\x81[\x83\x8b\x83y\x83\x93 \x8d\x95,110,450\x0d\x0a"
    "\x95t\xe2\xb3 75mm,250,80\x0d\x0a"
    "\x83t\x83@\x83"
    "C\x83\x8b A4,180,200\x0d\x0a";

}  // namespace

// Packs the form page and its starting data into one archive and returns the archive's bytes,
// which are binary and may contain zeros, so callers must go by the string's size.
std::string FormDocuments::visitReport() {
    // The page asks for "data/ehtml.xml" relative to itself, so from "Visit report/Visit
    // report.html" it looks for "Visit report/data/ehtml.xml". Moving or renaming only one of the
    // entries would leave the form without its saved values.
    return StoredZip::make({{"Visit report/Visit report.html", kVisitReportPage},
                            {"Visit report/data/ehtml.xml", kVisitReportData}});
}

// The bytes are not UTF-8 and must reach the reader unconverted. In Shift_JIS the second byte of a
// character can be plain ASCII, such as the "[" after \x81, so replacing single letters in the
// literal can damage a character. The last row is split after \x83 because C is also a hex digit:
// written together, \x83C would be read as one escape too large for a char.
std::string FormDocuments::priceListShiftJis() { return kPriceList; }

// This page can stand alone without an archive: its styles are inline, and it has no script and
// refers to no other file.
std::string FormDocuments::productSheet() { return kProductSheetPage; }

}  // namespace qvserver
