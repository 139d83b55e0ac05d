// The simple question game over the picture lecture: fetches the questions' missing files, then shows one question
// at a time (title, content picture, option pictures, its sound) and answers a click with the right or wrong
// feedback; a right answer moves on, and after the last question the layer closes.
#pragma once

#include <functional>
#include <string>

#include "base/Geometry.h"
#include "common/BaseLayer.h"
#include "common/LifeToken.h"

namespace engine {
class Node;
class Ref;
namespace ui {
class ImageView;
}
} // namespace engine

class SimpleGame : public BaseLayer {
public:
    static SimpleGame* create() { return createLayer<SimpleGame>(); }

    void initData() override;
    // Builds the page anew; the first time, fetches the files still missing (also those a visit before left).
    void initRes() override;

    void buildQuestion();
    // The box's image, which shows the picture shrunk to fit the box once it is decoded (on the texture cache's
    // worker, at the box's size; the layout's picture till then, none when it cannot be read); null when either
    // widget is missing or there is no file.
    engine::ui::ImageView* fitImageInBox(const std::string& boxName, const std::string& imageName,
                                         const std::string& file);
    void playVoice();
    // Option 0, 1, ...; ignored while the feedback plays.
    void checkAnswer(engine::Ref* sender, int option);
    void showFeedback(bool right);
    void onFeedbackEnd(bool right);

    engine::Node* rootNode = nullptr;
    int itemIndex = 0;
    bool locked = false;
    bool filesRequested = false;

private:
    // The side in pixels of the square the box's pictures are decoded to fit; 0 when the box is missing.
    int keptSideOf(const std::string& boxName) const;
    // The question picture checked and decoded on the worker; done on the main thread while the layer lives.
    void decodePicture(const std::string& file, int keptSide, std::function<void(bool)> done);
    // The pictures of the question at index decoded before it is shown, for the boxes of this page.
    void decodeAhead(int index);
    void showPicture(engine::ui::ImageView* image, const std::string& file, const engine::Size& boxSize, bool usable);
    // Spreads the shown option boxes evenly over the row the layout gives them.
    void centreOptions(int count);

    // Pages built so far: an answer for a page rebuilt since is dropped.
    int pagesBuilt = 0;
    LifeToken life;
};
