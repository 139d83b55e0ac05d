/*
 * Decides whether a login reply names a new interface pack, downloads it, and records its hash
 * only once the pack is usable. readReply fills a Wanted from the reply's "ui" object and compares
 * its hash with the stored "InsUIHash". fetch passes that Wanted to the download box. After that,
 * the stored hash changes at one of two points: the extraction callback for a zip, or
 * storeHashOfArrived for any other file.
 */
#include "scenes/InterfacePackFetch.h"

#include "base/Log.h"
#include "common/FileManager.h"
#include "common/JsonManager.h"
#include "lesson/DownloadLayer.h"
#include "net/DownManager.h"
#include "net/SqManager.h"
#include "platform/FileUtils.h"

bool InterfacePackFetch::isSafeFormat(const std::string& format) {
    return DownManager::isSafeExtension("." + format);
}

bool InterfacePackFetch::readReply(const rapidjson::Value& data, Wanted& wanted) {
    // The iterator is only looked up when data is an object, and the test below checks IsObject
    // first, so a non-object is never compared with MemberEnd.
    const auto ui = data.IsObject() ? data.FindMember("ui") : rapidjson::Value::ConstMemberIterator();
    if (!data.IsObject() || ui == data.MemberEnd() || ui->value.IsNull()) {
        engine::log("无ui定制");
        return false;
    }
    if (!ui->value.IsObject()) {
        engine::log("error json object: ui");
        return false;
    }
    JsonManager* json = JsonManager::getInstance();
    wanted.address = json->getString(ui->value, "hash");
    wanted.hash = FileManager::getFileName(wanted.address);
    const std::string format = json->getString(ui->value, "format");
    // A hash equal to the stored one means this pack is already in place, so the login goes on
    // without a download and without a log.
    if (wanted.hash == SqManager::getInstance()->getBaseData("InsUIHash")) {
        return false;
    }
    if (wanted.hash.empty() || !isSafeFormat(format)) {
        engine::log("error ui pack name: %s.%s", wanted.hash.c_str(), format.c_str());
        return false;
    }
    // For example, hash "h" with format "zip" gives the resource root followed by
    // "LocalRes/h.zip".
    wanted.path = FileManager::getInstance()->getResRoot() + "LocalRes/" + wanted.hash + "." + format;
    return true;
}

void InterfacePackFetch::fetch(const Wanted& wanted, DownloadLayer* box, std::function<void()> done) {
    // The task's suffix comes from the local path, so a pack saved as ".zip" is downloaded as a
    // zip.
    box->addTask(DownloadRecord{"", wanted.address, wanted.path, FileManager::getFileSuffix(wanted.path)});
    // A zip pack counts only once it is unpacked; the login is gone by then, so the hash travels by value.
    box->unzipFinishCallback = [hash = wanted.hash](const std::string& zipPath, bool extracted) {
        if (extracted) {
            SqManager::getInstance()->setBaseData("InsUIHash", hash);
        } else {
            engine::log("interface pack not extracted: %s", zipPath.c_str());
        }
    };
    box->finishCallback = std::move(done);
    box->startNext();
}

void InterfacePackFetch::storeHashOfArrived(const std::string& hash, const std::string& path) {
    // The downloader writes the file only when it arrived whole. A zip is still waiting for its extraction, whose
    // result stores the hash.
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        engine::log("interface pack not loaded: %s", path.c_str());
    } else if (FileManager::getFileSuffix(path) != ".zip") {
        SqManager::getInstance()->setBaseData("InsUIHash", hash);
    }
}
