#include "platform/foundation/KeyedArchive.h"

#include "platform/foundation/BinaryPropertyListWriter.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Utf8.h"

#include <algorithm>
#include <deque>

namespace pf {
namespace {

constexpr const char* archiverKey = "$archiver";
constexpr const char* versionKey = "$version";
constexpr const char* topKey = "$top";
constexpr const char* nullKey = "$null";
constexpr const char* dateKey = "$date";
constexpr const char* textKey = "$text";

bool setArchiveError(Error* error, KeyedArchive::ErrorCode code, std::string message) {
    if (error) *error = Error{KeyedArchive::errorDomain, code, std::move(message), nullptr};
    return false;
}

bool isReserved(const std::string& key) { return !key.empty() && key.front() == '$'; }

// Property-list strings end at NUL in some readers and hold only Unicode: other bytes would
// be lost, so such texts are kept as data.
bool storesAsText(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return false;
    bool ascii = true;
    for (char c : text) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) return true;
    for (size_t at = 0; at < text.size();) {
        if (utf8::next(text, at) == utf8::invalid) return false;
    }
    return true;
}

bool needsEscape(const std::string& key) { return isReserved(key) && key != KeyedArchive::classKey; }

// The archive's own form, given to the writer as it walks the caller's tree (so the tree is
// not copied): the archive dictionary around the root; nulls, dates and texts that are not
// NUL-free UTF-8 as marker dictionaries (property lists have no null, keep dates only to the
// second in some forms and hold only Unicode text without NUL); user keys that begin with "$"
// with one more "$".
class ArchiveForm : public BinaryPropertyListWriter::Adapter {
public:
    explicit ArchiveForm(const Value& root) : root_(root) {
        Value::Dictionary archive;
        archive.emplace(archiverKey, Value(KeyedArchive::archiverName));
        archive.emplace(versionKey, Value(KeyedArchive::currentVersion));
        archive.emplace(topKey, Value());  // stands for the root, see replace()
        archive_ = Value(std::move(archive));
        rootSlot_ = &archive_.get(topKey);
    }

    // The writer is handed the root (so it sizes its tables by the caller's tree) and is given
    // the archive dictionary in its place; the root then returns in the "$top" slot.
    const Value* replace(const Value& value) override {
        if (&value == &root_) return &archive_;
        if (&value != rootSlot_) return marker(value);
        const Value* replacement = marker(root_);
        return replacement ? replacement : &root_;
    }

private:
    const Value* marker(const Value& value) {
        if (value.isNull()) return &nullMarker_;
        if (const Date* date = value.asDate()) return keep(Value::dictionary({{dateKey, date->secondsSince1970}}));
        if (const std::string* text = value.asString(); text && !storesAsText(*text)) {
            return keep(Value::dictionary({{textKey, Bytes(text->begin(), text->end())}}));
        }
        if (const Value::Dictionary* dict = value.asDictionary()) {
            bool escape = std::any_of(dict->begin(), dict->end(), [](const auto& entry) { return needsEscape(entry.first); });
            if (escape) return keep(escaped(*dict));
        }
        return nullptr;
    }

    // A copy with its own keys escaped; what lies below is offered to replace() in turn.
    static Value escaped(const Value::Dictionary& dict) {
        Value::Dictionary stored;
        for (const auto& [key, item] : dict) stored.emplace(needsEscape(key) ? "$" + key : key, item);
        return Value(std::move(stored));
    }

    const Value* keep(Value value) { return &made_.emplace_back(std::move(value)); }

    const Value& root_;
    Value archive_;
    const Value* rootSlot_ = nullptr;
    const Value nullMarker_ = Value::dictionary({{nullKey, true}});
    std::deque<Value> made_;  // stable addresses for the writer
};

// Decodes a parsed archive it consumes: every plain value is moved out of the parsed tree, so
// that the bytes of a large data value (a queued photo) are never copied on the way.
class Decoder {
public:
    Decoder(const KeyedArchive::ClassSet& allowed, Error* error) : allowed_(allowed), error_(error) {}

    std::optional<Value> decode(Value& stored, int depth) {
        if (depth > KeyedArchive::maxDepth) return fail(KeyedArchive::Damaged, "archive nested too deeply");
        if (auto* items = stored.asArray()) return decodeArray(*items, depth);
        if (auto* fields = stored.asDictionary()) return decodeDictionary(*fields, depth);
        return std::move(stored);
    }

private:
    std::nullopt_t fail(KeyedArchive::ErrorCode code, std::string message) {
        setArchiveError(error_, code, std::move(message));
        return std::nullopt;
    }

    std::optional<Value> decodeArray(Value::Array& stored, int depth) {
        Value::Array items;
        items.reserve(stored.size());
        for (Value& item : stored) {
            auto decoded = decode(item, depth + 1);
            if (!decoded) return std::nullopt;
            items.push_back(std::move(*decoded));
        }
        return Value(std::move(items));
    }

    std::optional<Value> decodeMarker(const Value::Dictionary& stored) {
        const auto& [key, item] = *stored.begin();
        if (key == nullKey && item == Value(true)) return Value();
        if (key == dateKey && item.isReal()) return Value(Date(item.toReal()));
        if (const Bytes* bytes = item.asBytes(); key == textKey && bytes) {
            return Value(std::string(bytes->begin(), bytes->end()));
        }
        return fail(KeyedArchive::Damaged, "unknown archive marker " + key);
    }

    std::optional<Value> decodeDictionary(Value::Dictionary& stored, int depth) {
        if (stored.size() == 1 && (stored.count(nullKey) || stored.count(dateKey) || stored.count(textKey))) {
            return decodeMarker(stored);
        }
        if (auto it = stored.find(std::string(KeyedArchive::classKey)); it != stored.end()) {
            const std::string* className = it->second.asString();
            if (!className) return fail(KeyedArchive::Damaged, "class name is not text");
            if (!allowed_.count(*className)) return fail(KeyedArchive::ClassNotAllowed, "class not allowed: " + *className);
        }
        Value::Dictionary dict;
        for (auto& [key, item] : stored) {
            std::string name = key;
            if (isReserved(key) && key != KeyedArchive::classKey) {
                if (key.size() < 2 || key[1] != '$') return fail(KeyedArchive::Damaged, "unknown archive key " + key);
                name = key.substr(1);
                // Only the checked tag may stand under "$class": an escaped key never unescapes to it.
                if (name == KeyedArchive::classKey) return fail(KeyedArchive::Damaged, "escaped class key " + key);
            }
            auto decoded = decode(item, depth + 1);
            if (!decoded) return std::nullopt;
            if (!dict.emplace(name, std::move(*decoded)).second) {
                return fail(KeyedArchive::Damaged, "duplicate archive key " + name);
            }
        }
        return Value(std::move(dict));
    }

    const KeyedArchive::ClassSet& allowed_;
    Error* error_;
};

}  // namespace

Value Archivable::archived() const {
    Value::Dictionary fields;
    encodeFields(fields);
    return KeyedArchive::object(archiveClassName(), std::move(fields));
}

Value KeyedArchive::object(std::string_view className, Value::Dictionary fields) {
    fields[std::string(classKey)] = Value(className);
    return Value(std::move(fields));
}

std::string KeyedArchive::classNameOf(const Value& value) {
    const Value& name = value.get(std::string(classKey));
    return name.isString() ? *name.asString() : std::string();
}

Bytes KeyedArchive::encode(const Value& root) {
    ArchiveForm form(root);
    BinaryPropertyListWriter::Options options;
    options.adapter = &form;
    // The archive form has no nulls or NUL texts: only a key with a NUL character can fail.
    auto bytes = BinaryPropertyListWriter::write(root, options);
    return bytes ? std::move(*bytes) : Bytes{};
}

std::optional<Value> KeyedArchive::decode(const Bytes& data, const ClassSet& allowedClasses, Error* error) {
    auto archive = PropertyList::parse(data);
    if (!archive) {
        setArchiveError(error, Damaged, "damaged archive");
        return std::nullopt;
    }
    if (!archive->isDictionary() || archive->get(archiverKey) != Value(archiverName) || !archive->contains(topKey)) {
        setArchiveError(error, WrongFormat, "not a keyed archive");
        return std::nullopt;
    }
    const Value& version = archive->get(versionKey);
    if (!version.isInteger() || version.toInteger() != currentVersion) {
        setArchiveError(error, UnsupportedVersion, "unsupported archive version " + version.toString("?"));
        return std::nullopt;
    }
    return Decoder(allowedClasses, error).decode(archive->asDictionary()->find(topKey)->second, 0);
}

bool KeyedArchive::writeFile(const std::string& path, const Value& root, FileUtil::Durability durability,
                             Error* error) {
    Bytes bytes = encode(root);
    if (bytes.empty()) return setArchiveError(error, Unreadable, "value cannot be archived");
    return FileUtil::write(path, bytes, durability, error);
}

std::optional<Value> KeyedArchive::readFile(const std::string& path, const ClassSet& allowedClasses, Error* error) {
    auto bytes = FileUtil::read(path, error);
    if (!bytes) return std::nullopt;
    return decode(*bytes, allowedClasses, error);
}

}  // namespace pf
