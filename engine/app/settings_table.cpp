#include "engine/app/settings_table.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

#include "engine/core/report_error.h"
#include "engine/filesystem/file_replace.h"
#include "engine/filesystem/storage_file.h"

SettingsTable& GetSettingsTable() {
    static SettingsTable table;
    return table;
}

namespace zephra::app::inifile {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '=' || c == ';';
}

// The next token of the line from pos: a quoted token runs to the next double quote (or
// the end of the line), an unquoted one to the next separator.
bool nextToken(const char* line, uint32_t length, uint32_t* pos, const char** start, uint32_t* size) {
    uint32_t i = *pos;
    while (i < length && isSeparator(line[i])) ++i;
    if (i >= length) return false;
    if (line[i] == '"') {
        uint32_t from = ++i;
        while (i < length && line[i] != '"') ++i;
        *start = line + from;
        *size = i - from;
        if (i < length) ++i;
    } else {
        uint32_t from = i;
        while (i < length && !isSeparator(line[i])) ++i;
        *start = line + from;
        *size = i - from;
    }
    *pos = i;
    return true;
}

}  // namespace

SettingsTable::Node* find(const char* key) {
    return GetSettingsTable().find(key);
}

void set(const char* key, const char* value) {
    if (!key || !value) return;
    if (std::strlen(key) >= 32 || std::strlen(value) >= 256) return;
    if (SettingsTable::Node* node = find(key)) {
        node->value->value.assign(value);
        return;
    }
    auto* entry = new SettingsEntry;
    entry->key.assign(key);
    entry->value.assign(value);
    if (!GetSettingsTable().insert(entry->key.text, entry)) delete entry;
}

void setString(const char* key, const char* value) {
    set(key, value);
}

void setFloat(const char* key, float value) {
    FixedString<64> text;
    text.format("%f", static_cast<double>(value));
    set(key, text.text);
}

bool getBool(const char* key) {
    SettingsTable::Node* node = find(key);
    return node && strcasecmp(node->value->value.text, "true") == 0;
}

float getFloat(const char* key) {
    SettingsTable::Node* node = find(key);
    return node ? static_cast<float>(std::atof(node->value->value.text)) : 0.0f;
}

const char* getString(const char* key) {
    SettingsTable::Node* node = find(key);
    return node ? node->value->value.text : nullptr;
}

// An empty value is quoted too, so that it reads back as a value.
bool needsQuotes(const SettingsEntry& entry) {
    if (entry.value.length == 0) return true;
    return std::strpbrk(entry.value.text, " \t\r\n=;") != nullptr;
}

// A key read from a quoted token may hold separators or start with ';': written bare it
// would come back as another key or as a comment line, so it is quoted (such a key holds no
// double quote). A bare key may start with '[' and hold a double quote, which quoting would
// cut short: a blank in front of it keeps the line from reading as a section.
bool keyNeedsQuotes(const SettingsEntry& entry) {
    if (entry.key.length == 0) return true;
    return std::strpbrk(entry.key.text, " \t\r\n=;") != nullptr;
}

void formatLine(const SettingsEntry& e, FixedString<512>& line) {
    const bool quoteKey = keyNeedsQuotes(e);
    const char* keyOpen = quoteKey ? "\"" : e.key.text[0] == '[' ? " " : "";
    const char* keyClose = quoteKey ? "\"" : "";
    const char* valueQuote = needsQuotes(e) ? "\"" : "";
    line.format("%s%s%s\t= %s%s%s\r\n", keyOpen, e.key.text, keyClose, valueQuote, e.value.text, valueQuote);
}

bool parseLine(const char* line, uint32_t length) {
    if (length == 0) return false;
    if (line[0] == ';' || line[0] == '[') return true;
    uint32_t pos = 0;
    const char* key;
    uint32_t keySize;
    if (!nextToken(line, length, &pos, &key, &keySize)) return false;
    const char* value = "";
    uint32_t valueSize = 0;
    nextToken(line, length, &pos, &value, &valueSize);  // a key alone stores an empty value
    if (keySize >= 32 || valueSize >= 256) return true;
    std::string k(key, keySize), v(value, valueSize);
    set(k.c_str(), v.c_str());
    return true;
}

bool parse(const char* text, uint32_t length) {
    uint32_t start = 0, i = 0;
    while (i < length) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        parseLine(text + start, i - start);
        ++i;
        // One directly following CR or LF belongs to the same break.
        if (i < length && (text[i] == '\r' || text[i] == '\n')) ++i;
        start = i;
    }
    if (start < length) parseLine(text + start, length - start);
    return true;
}

bool load(zephra::filesystem::File& file) {
    if (!file.isOpen() && !file.open()) {
        ReportError("zephra::app::inifile::load", file.name().c_str());
        return false;
    }
    file.seek(0);
    uint32_t size = file.size();
    char small[8192];
    char* buffer = size < sizeof small ? small : static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
    if (!buffer) {
        ReportError("zephra::app::inifile::load", file.name().c_str());
        return false;
    }
    bool ok = size == 0 || file.readExact(buffer, size);
    if (ok) {
        buffer[size] = 0;
        parse(buffer, size);
    } else {
        ReportError("zephra::app::inifile::load", file.name().c_str());
    }
    if (buffer != small) std::free(buffer);
    return ok;
}

bool save(zephra::filesystem::StorageFile& file) {
    if (file.isOpen()) file.close();
    const EngineString target = file.systemPath();
    const bool saved = zephra::filesystem::writeFileReplacing(target.c_str(), [](zephra::filesystem::StorageFile& out) {
        bool ok = true;
        GetSettingsTable().forEach([&](SettingsTable::Node* node) {
            FixedString<512> line;
            formatLine(*node->value, line);
            if (!out.write(line.text, static_cast<uint32_t>(line.length))) ok = false;
        });
        return ok;
    });
    if (!saved) ReportError("zephra::app::inifile::save", file.name().c_str());
    return saved;
}

// The walk re-finds each key, and the keys live in the entries: unlink every node before
// any entry goes.
void clear() {
    SettingsTable& table = GetSettingsTable();
    std::vector<SettingsEntry*> entries;
    table.forEach([&](SettingsTable::Node* node) { entries.push_back(node->value); });
    table.clear();
    for (SettingsEntry* e : entries) delete e;
}

}  // namespace zephra::app::inifile
