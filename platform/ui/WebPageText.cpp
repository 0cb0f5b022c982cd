/*
 * Turns a page into the plain text drawn for it, either by walking the tree libxml builds from
 * HTML or by cleaning a text as it stands. Both ways cut the input at kMaxPageBytes first and then
 * make it valid UTF-8. For HTML one walker appends to a single string in document order; the end
 * of that string and a pending-space flag decide what goes before the next word. The string is
 * handed over once, after the walk.
 */
#include "platform/ui/WebPageText.h"

#include "platform/foundation/Utf8.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <memory>

namespace pf {

namespace {

struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

bool nameIs(const xmlNode* node, std::string_view name) {
    return node->name && std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

bool isOneOf(const xmlNode* node, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (nameIs(node, name)) return true;
    }
    return false;
}

// xmlGetProp returns a copy that must go back through xmlFree, so the text is copied out first. A
// missing attribute and an empty one both give an empty string.
std::string attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

class PageText {
public:
    void walk(const xmlNode* node) {
        for (; node; node = node->next) visit(node);
    }
    std::string take() {
        while (!text_.empty() && (text_.back() == '\n' || text_.back() == ' ')) text_.pop_back();
        return std::move(text_);
    }

private:
    void visit(const xmlNode* node) {
        if (node->type == XML_TEXT_NODE) return addWords(reinterpret_cast<const char*>(node->content));
        if (node->type != XML_ELEMENT_NODE) return;
        // Returning before walk() drops the whole subtree, so text nested in these elements is
        // lost too.
        if (isOneOf(node, {"head", "script", "style", "title", "noscript"})) return;
        if (nameIs(node, "br")) return newLine();
        if (isOneOf(node, {"input", "select"})) return addField(node);
        if (nameIs(node, "img")) return addWords("[" + attribute(node, "alt") + "]");
        if (nameIs(node, "textarea")) return addField(node);
        const bool block = isOneOf(node, {"p", "div", "tr", "li", "h1", "h2", "h3", "h4", "h5", "h6", "table",
                                          "form", "section", "header", "footer", "ul", "ol", "dl", "dt", "dd",
                                          "pre", "blockquote", "label", "fieldset", "legend", "hr"});
        if (block) newLine();
        // Written when a cell starts, and only if the line already holds text: cells a and b give
        // "a | b", while an empty first cell leaves no mark.
        if (isOneOf(node, {"td", "th"}) && !atLineStart()) text_ += " | ";
        walk(node->children);
        if (block) newLine();
    }
    // A textarea's text is its first child, not an attribute. An empty value falls back to the
    // placeholder; with neither, the field shows as "[]".
    void addField(const xmlNode* node) {
        std::string value = attribute(node, "value");
        if (nameIs(node, "textarea") && node->children && node->children->content) {
            value = reinterpret_cast<const char*>(node->children->content);
        }
        if (value.empty()) value = attribute(node, "placeholder");
        const std::string type = attribute(node, "type");
        if (type == "hidden") return;
        addWords("[" + value + "]");
    }
    // A run of white space becomes one space, written only when another character follows: "a \n
    // b" gives "a b". The flag outlives the call, so a space ending one text node still parts it
    // from the next.
    void addWords(std::string_view words) {
        for (char c : words) {
            const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
            if (space) {
                pendingSpace_ = !atLineStart();
                continue;
            }
            if (pendingSpace_) text_ += ' ';
            pendingSpace_ = false;
            text_ += c;
        }
    }
    // Adds nothing at the start of a line, so nested blocks opening together give one break and no
    // empty line appears.
    void newLine() {
        pendingSpace_ = false;
        if (!atLineStart()) text_ += '\n';
    }
    bool atLineStart() const { return text_.empty() || text_.back() == '\n'; }

    std::string text_;
    bool pendingSpace_ = false;
};

}  // namespace

std::string WebPageText::fromHtml(std::string_view html) {
    // The parser passes bytes that are not UTF-8 through as they are; text is drawn as UTF-8.
    const std::string page = utf8::sanitized(html.substr(0, std::min(html.size(), kMaxPageBytes)));
    std::unique_ptr<xmlDoc, DocumentFree> document(
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
                       HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER));
    if (!document) return {};
    PageText text;
    text.walk(xmlDocGetRootElement(document.get()));
    // Character references may name what UTF-8 cannot hold (a lone surrogate).
    return utf8::sanitized(text.take());
}

std::string WebPageText::fromPlainText(std::string_view text) {
    std::string shown = utf8::sanitized(text.substr(0, std::min(text.size(), kMaxPageBytes)));
    // Leaves "\n" as the only line end: "a\r\nb" becomes "a\nb".
    std::erase(shown, '\r');
    return shown;
}

}  // namespace pf
