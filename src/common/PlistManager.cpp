/*
 * A lazily created singleton that reads one top-level key of a property list through readValue.
 * readValue keeps the parsed root of each file by full path, together with the size and write time
 * seen when it was parsed. The typed getters call it and turn a null value into the empty map or
 * vector; getText is getString on the strings file. The cache is mutable so the const getters can
 * fill it.
 */
#include "common/PlistManager.h"

#include <new>
#include <system_error>
#include <utility>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace {
PlistManager* s_instance = nullptr;
constexpr size_t kParsedFiles = 16;
} // namespace

// Created on first call; a failing init leaves it null, so the next call tries again.
PlistManager* PlistManager::getInstance() {
    if (!s_instance) {
        s_instance = new (std::nothrow) PlistManager();
        if (s_instance && !s_instance->init()) {
            delete s_instance;
            s_instance = nullptr;
        }
    }
    return s_instance;
}

engine::Value PlistManager::readValue(const std::string& file, const std::string& key) const {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(file);
    std::error_code error;
    const std::uintmax_t size = full.empty() ? 0 : std::filesystem::file_size(full, error);
    const auto modified = error ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(full, error);
    // A file that cannot be found or measured drops any cached parse and yields null, so a file
    // deleted since the last read is not served from the cache.
    if (full.empty() || error) {
        parsed.erase(full);
        return engine::Value::Null;
    }
    auto it = parsed.find(full);
    // Parses again when the size or the write time differs; an edit that keeps the size still
    // changes the time.
    if (it == parsed.end() || it->second.size != size || it->second.modified != modified) {
        // When the cache is full and the path is new, the entry whose path sorts first is dropped,
        // which is not necessarily the oldest one.
        if (it == parsed.end() && parsed.size() >= kParsedFiles) {
            parsed.erase(parsed.begin());
        }
        it = parsed.insert_or_assign(full, Parsed{size, modified, files->getValueMapFromFile(full)}).first;
    }
    auto value = it->second.root.find(key);
    return value == it->second.root.end() ? engine::Value::Null : value->second;
}

engine::ValueMap PlistManager::getValueMap(const std::string& file, const std::string& key) const {
    engine::Value value = readValue(file, key);
    if (value.isNull()) {
        return engine::ValueMapNull;
    }
    if (value.getType() != engine::Value::Type::MAP) {
        engine::log("error plist map: %s %s", file.c_str(), key.c_str());
    }
    return value.asValueMap();
}

engine::ValueVector PlistManager::getValueVector(const std::string& file, const std::string& key) const {
    engine::Value value = readValue(file, key);
    if (value.isNull()) {
        return engine::ValueVectorNull;
    }
    if (value.getType() != engine::Value::Type::VECTOR) {
        engine::log("error plist array: %s %s", file.c_str(), key.c_str());
    }
    return value.asValueVector();
}

std::string PlistManager::getString(const std::string& file, const std::string& key) const {
    engine::Value value = readValue(file, key);
    if (value.getType() == engine::Value::Type::VECTOR || value.getType() == engine::Value::Type::MAP) {
        engine::log("error plist string: %s %s", file.c_str(), key.c_str());
    }
    return value.asString();
}

std::string PlistManager::getText(const std::string& key) const {
    return getString("Strings.plist", key);
}
