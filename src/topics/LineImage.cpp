/*
 * A matching topic in which the player clicks one OperImg (side 1) and one LineImg (side 2). Each
 * click blinks the picture, and while it blinks, busy blocks further clicks. When the blink ends,
 * the picture's frame Img_Frame<side><index> is shown or hidden. Once both sides are selected, a
 * line is drawn between the two frames. The line is stored in lines under the key "<oper><line>",
 * and both picture names go into linkedNames, so those pictures ignore later clicks.
 * autoLayoutWidgets needs rootNode from initRes. showAnswer redraws each stored line in the right
 * or wrong colour, depending on whether its key is among the first answers.
 */
#include "topics/LineImage.h"

#include <algorithm>
#include <cctype>

#include "base/Director.h"
#include "base/Log.h"
#include "common/CommonTools.h"
#include "common/TopicManage.h"
#include "common/UITools.h"
#include "scene/ActionComposites.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/DrawNode.h"
#include "ui/ImageView.h"

namespace {

// The drawing colour is for new lines. The other two are used only by showAnswer, for matched and
// unmatched lines.
const char* const kDrawing = "994eff";
const char* const kRight = "2bb628";
const char* const kWrong = "dc4642";

TopicManage* topicData() {
    return TopicManage::getInstance();
}

engine::Color4F colour(const char* hex) {
    return engine::Color4F(CommonTools::getInstance()->hexToColor4B(hex));
}

bool inRows() {
    const int code = topicData()->getLayoutModel();
    // Codes 301 and 303 set the two sides out in rows; all other codes use columns.
    return code == 301 || code == 303;
}

// A line key of two digits, 1-9 each, as its two picture numbers.
bool keyNumbers(const std::string& key, int& oper, int& line) {
    if (key.size() != 2 || !std::isdigit(static_cast<unsigned char>(key[0])) ||
        !std::isdigit(static_cast<unsigned char>(key[1]))) {
        return false;
    }
    oper = key[0] - '0';
    line = key[1] - '0';
    // A '0' digit is rejected, since picture numbers start at 1.
    return oper > 0 && line > 0;
}

} // namespace

void LineImage::initData() {
    operImgs.clear();
    lineImgs.clear();
    selectedOper = selectedLine = nullptr;
    busy = false;
    linkedNames.clear();
}

void LineImage::initRes() {
    if (loadPage()) {
        topicData()->loadTopicImages(rootNode, true);
    }
}

void LineImage::autoLayoutWidgets() {
    if (!rootNode) {
        return;
    }
    TopicManage* data = topicData();
    auto arrange = [this, data](const char* prefix, std::vector<engine::ui::Widget*>& list) {
        const int count = static_cast<int>(data->getWidget(rootNode, prefix, 1).size());
        // Each side goes into one row or one column of its widget count. Widgets past the limit
        // stay on the page but get no click handler.
        list = inRows() ? data->initContentPanel(rootNode, prefix, 1, 1, count, 1)
                        : data->initContentPanel(rootNode, prefix, 1, 2, 1, count);
        // Pictures past the ninth cannot be named in a line key.
        if (list.size() > static_cast<size_t>(kMaxPictures)) {
            list.resize(kMaxPictures);
        }
    };
    arrange("OperImg", operImgs);
    arrange("LineImg", lineImgs);
    for (size_t i = 0; i < operImgs.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        // Handlers get the 1-based position in the laid-out list. For example, the third OperImg
        // reports index 3.
        bindClick(operImgs[i], [this, index](engine::ui::Widget* picture) { onOperImgClick(picture, index); });
    }
    for (size_t i = 0; i < lineImgs.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        bindClick(lineImgs[i], [this, index](engine::ui::Widget* picture) { onLineImgClick(picture, index); });
    }
}

void LineImage::onOperImgClick(engine::Ref* sender, const int& index) {
    onPictureClick(dynamic_cast<engine::Node*>(sender), index, 1);
}

void LineImage::onLineImgClick(engine::Ref* sender, const int& index) {
    onPictureClick(dynamic_cast<engine::Node*>(sender), index, 2);
}

void LineImage::onPictureClick(engine::Node* picture, int index, int side) {
    const std::string name = (side == 1 ? "OperImg" : "LineImg") + std::to_string(index);
    // The name is rebuilt from side and index so it matches the names joinSelected stores.
    if (!picture || busy || isLinked(name)) {
        return;
    }
    engine::Node*& selected = side == 1 ? selectedOper : selectedLine;
    // Clicking the selected picture again clears the selection. Its frame is hidden when the blink
    // ends.
    if (selected == picture) {
        selected = nullptr;
        blinkWidget(picture, false, side);
        return;
    }
    // Choosing a different picture on the same side hides the old frame at once, because the old
    // tag still names it.
    if (selected) {
        if (engine::Node* frame = frameOf(side, selected->getTag())) {
            frame->setVisible(false);
        }
    }
    selected = picture;
    // The tag is overwritten with the click index, so frameOf and joinSelected find the frame by
    // index. For example, OperImg3 gets tag 3 and frame Img_Frame13.
    picture->setTag(index);
    blinkWidget(picture, true, side);
}

void LineImage::blinkWidget(engine::Node* widget, bool selected, int side) {
    busy = true;
    // A single 0.3-second blink runs before onBlinkEnd, which clears busy again.
    widget->runAction(engine::Sequence::create(
        engine::Blink::create(0.3f, 1),
        engine::CallFunc::create(life.guard([this, widget, selected, side] { onBlinkEnd(widget, selected, side); })),
        nullptr));
}

void LineImage::onBlinkEnd(engine::Node* widget, bool selected, int side) {
    busy = false;
    // Image number 0 is the selection look; showAnswer uses 1 and 2.
    updateFrame(widget, selected, side, 0);
    // The join waits for the second blink. For example, OperImg2 then LineImg5 gives the key "25"
    // after LineImg5's blink.
    if (selectedOper && selectedLine) {
        joinSelected();
    }
}

void LineImage::joinSelected() {
    const int oper = selectedOper->getTag();
    const int line = selectedLine->getTag();
    engine::Node* from = frameOf(1, oper);
    engine::Node* to = frameOf(2, line);
    // Both selections are cleared before the frame check, so the next clicks start fresh even when
    // no line is drawn.
    selectedOper = selectedLine = nullptr;
    if (!from || !to) {
        // No frame, no place for the line's end: nothing is joined.
        for (engine::Node* frame : {from, to}) {
            if (frame) {
                frame->setVisible(false);
            }
        }
        return;
    }
    // Frame positions are taken into rootNode space, because the line node is a child of rootNode.
    // A frame with no parent uses its own position.
    auto inRoot = [this](engine::Node* node) {
        return node->getParent()
                   ? rootNode->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()))
                   : node->getPosition();
    };
    LineRecord record{inRoot(from), inRoot(to), engine::DrawNode::create(3.f)};
    rootNode->addChild(record.line);
    record.line->drawLine(record.start, record.end, colour(kDrawing));
    // The indices are at most nine, so the key is always two digits, the form keyNumbers reads
    // back in showAnswer.
    lines[std::to_string(oper) + std::to_string(line)] = record;
    linkedNames.push_back("OperImg" + std::to_string(oper));
    linkedNames.push_back("LineImg" + std::to_string(line));
}

bool LineImage::isLinked(const std::string& name) const {
    return std::find(linkedNames.begin(), linkedNames.end(), name) != linkedNames.end();
}

engine::Node* LineImage::frameOf(int side, int tag) const {
    return UITools::seekChildByName(rootNode, "Img_Frame" + std::to_string(side) + std::to_string(tag));
}

void LineImage::updateFrame(engine::Node* widget, bool show, int side, int imageNumber) {
    engine::Node* frame = widget ? frameOf(side, widget->getTag()) : nullptr;
    if (!frame) {
        return;
    }
    // Hiding skips placement and sizing but still reloads the point texture inside the hidden
    // frame.
    frame->setVisible(show);
    const std::string k = std::to_string(imageNumber);
    auto* picture = dynamic_cast<engine::ui::ImageView*>(frame);
    if (show) {
        // Each showing resets the frame to the picture's position before resetImgAnchorPoint
        // shifts it. This keeps the shift from building up over repeated selections.
        frame->setPosition(widget->getPosition());
        if (picture) {
            picture->loadTexture("Topic/Image_Line_Frame" + k + ".png");
            picture->setScale9Enabled(true);
            picture->ignoreContentAdaptWithSize(false);
            // A frame widget that is not an ImageView keeps its texture and size, and is only
            // placed and anchored.
            picture->setContentSize(widget->getContentSize() * 1.2f);
        }
        resetImgAnchorPoint(frame, side);
    }
    if (auto* point = dynamic_cast<engine::ui::ImageView*>(UITools::seekChildByName(frame, "Img_Point"))) {
        const std::string file = "Topic/Image_Line_Point" + k + ".png";
        point->loadTexture(file);
        point->setVisible(true);
        TopicManage::fitToPicture(point, file);
    }
}

void LineImage::showFrameAndPoint(int index, int side, int imageNumber) {
    if (side != 1 && side != 2) {
        engine::log("LineLayer::showFrameAndPoint error line frame image type : %d", side);
        return;
    }
    if (engine::Node* widget = numbered(side == 1 ? "OperImg" : "LineImg", index)) {
        updateFrame(widget, true, side, imageNumber);
    }
}

void LineImage::resetImgAnchorPoint(engine::Node* frame, int side) {
    const float w = frame->getContentSize().width;
    const float h = frame->getContentSize().height;
    engine::Node* point = UITools::seekChildByName(frame, "Img_Point");
    if (point) {
        point->setVisible(true);
    }
    engine::Vec2 anchor, shift, dot;
    // The anchor moves to the frame edge that faces the other side, and the shift keeps a frame
    // centred on its picture in the same place. With rows and side 1 at h=60, the anchor is bottom
    // centre and y drops by 30. The frame's position is then the edge point where Img_Point sits,
    // and joinSelected uses that point as the line's end.
    if (side == 1 && inRows()) {
        anchor = {0.5f, 0.f}, shift = {0.f, -h * 0.5f}, dot = {w * 0.5f, 0.f};
    } else if (side == 2 && inRows()) {
        anchor = {0.5f, 1.f}, shift = {0.f, h * 0.5f}, dot = {w * 0.5f, h};
    } else if (side == 1) {
        anchor = {1.f, 0.5f}, shift = {w * 0.5f, 0.f}, dot = {w, h * 0.5f};
    } else if (side == 2) {
        anchor = {0.f, 0.5f}, shift = {-w * 0.5f, 0.f}, dot = {0.f, h * 0.5f};
    } else {
        engine::log("LineLayer::resetImgAnchorPoint error line frame image type : %d", side);
        return;
    }
    frame->setAnchorPoint(anchor);
    frame->setPosition(frame->getPosition() + shift);
    if (point) {
        point->setPosition(dot);
    }
}

void LineImage::markLine(const std::string& key, const LineRecord& record, const char* hex, int k) {
    int oper = 0, line = 0;
    // A key that fails to parse leaves both numbers at 0.
    keyNumbers(key, oper, line);
    showFrameAndPoint(oper, 1, k);
    showFrameAndPoint(line, 2, k);
    // The old stroke is cleared so only the new colour shows.
    record.line->clear();
    record.line->drawLine(record.start, record.end, colour(hex));
}

bool LineImage::showAnswer() {
    const engine::ValueVector answers = topicData()->getFirstAnswers();
    std::map<std::string, LineRecord> left = lines;
    // With no lines drawn, the answer is wrong whatever the answers are.
    if (left.empty()) {
        return false;
    }
    // Right needs as many lines as answers, and every line must be matched.
    bool right = answers.size() == left.size();
    for (const engine::Value& answer : answers) {
        const std::string key = answer.asString();
        int oper = 0, line = 0;
        auto found = keyNumbers(key, oper, line) ? left.find(key) : left.end();
        if (found != left.end()) {
            markLine(key, found->second, kRight, 1);
            // A matched line is removed so a repeated answer key cannot match it twice. Answer
            // keys that are not two digits 1 to 9 match nothing.
            left.erase(found);
        }
    }
    // Lines left over are marked wrong. For example, answers "12" and "23" against lines "12" and
    // "34" colour 12 right and 34 wrong, and the result is false.
    for (const auto& [key, record] : left) {
        markLine(key, record, kWrong, 2);
        right = false;
    }
    return right;
}
