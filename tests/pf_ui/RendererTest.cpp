/*
 * Renders small view trees into images and checks single pixels at places where a wrong clip,
 * transform, colour or scale would show. Most tests build a root view with addView(), render it
 * once and compare pixels through isColor(), which allows for rounding. Custom views and layers
 * supply their own drawing, and one test follows a layer's pending redraw area from request to
 * display. The last tests look at text by counting pixels that differ from the background, and
 * pass images through PNG.
 */
#include "platform/ui/Renderer.h"

#include "DemoScreen.h"
#include "support/TempFolder.h"
#include "support/UiTest.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

namespace {

using pf::Color;
using pf::Image;
using pf::Rect;
using pf::View;

// Allows 4 levels of difference per channel for rounding and blending, but alpha must be exactly
// 255, so a transparent pixel never matches.
bool isColor(Image::Pixel p, int r, int g, int b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 4; };
    return close(p.r, r) && close(p.g, g) && close(p.b, b) && p.a == 255;
}

// Returns the new view so that the caller can go on setting it up; std::nullopt leaves it without
// a background.
std::shared_ptr<View> addView(View& parent, Rect frame, std::optional<Color> background) {
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(background);
    parent.addSubview(view);
    return view;
}

// A view that draws its own content: a black square in the middle of its bounds.
class SquareView : public View {
public:
    using View::View;
    void draw(pf::GraphicsContext& context, Rect bounds) const override {
        context.setFillColor(Color::black());
        // A quarter is cut from each side: in a 40 by 40 view the square runs from 10 to 30, which
        // at (160, 10) in the root is x 170 to 190 and y 20 to 40.
        context.fillRect(bounds.insetBy(bounds.width() / 4, bounds.height() / 4));
    }
};

TEST(Renderer, DrawsFramesAlphaHiddenClippingAndTransforms) {
    View root(Rect(0, 0, 200, 100));
    root.setBackgroundColor(Color::white());
    addView(root, Rect(10, 10, 30, 20), Color(1, 0, 0));
    addView(root, Rect(10, 40, 30, 20), Color(0, 0, 1))->setHidden(true);
    addView(root, Rect(10, 70, 30, 20), Color(0, 1, 0))->setAlpha(0.5);

    auto clipper = addView(root, Rect(60, 10, 30, 30), std::nullopt);
    clipper->setClipsToBounds(true);
    // Bounds starting at y = 10 put the subview's top edge at the clipper's own top, (60, 10) in
    // the root.
    clipper->setBounds(Rect(0, 10, 30, 30));  // scrolled down by 10
    // At 50 points wide it would reach x = 110 in the root; clipping stops it at 90, which the
    // white pixel at (95, 35) confirms.
    addView(*clipper, Rect(0, 10, 50, 50), Color(0, 0, 0));

    auto turned = addView(root, Rect(110, 10, 40, 10), Color(0, 0, 1));
    // The 40 by 10 bar becomes 10 wide and 40 high, covering x 125 to 135. The pixel at (115, 15)
    // lay inside the unturned bar and must now be white.
    turned->setTransform(pf::AffineTransform::rotation(std::numbers::pi / 2));  // about its centre (130, 15)

    auto custom = std::make_shared<SquareView>(Rect(160, 10, 40, 40));
    root.addSubview(custom);
    // Shrunk to nothing (as a view is before it pops in): nothing of it shows, anywhere.
    addView(root, Rect(10, 40, 30, 20), Color(0, 0, 1))->setTransform(pf::AffineTransform::scale(0, 0));

    Image image = pf::Renderer::render(root);
    ASSERT_EQ(image.size(), (pf::Size{200, 100}));
    EXPECT_TRUE(isColor(image.pixelAt(15, 15), 255, 0, 0));
    EXPECT_TRUE(isColor(image.pixelAt(15, 45), 255, 255, 255));  // hidden, and shrunk to nothing
    EXPECT_TRUE(isColor(image.pixelAt(1, 1), 255, 255, 255));
    EXPECT_TRUE(isColor(image.pixelAt(15, 75), 128, 255, 128));  // half green over white
    EXPECT_TRUE(isColor(image.pixelAt(61, 11), 0, 0, 0));        // the subview at y = 10 shows at the top
    EXPECT_TRUE(isColor(image.pixelAt(95, 35), 255, 255, 255));  // clipped off to the right
    EXPECT_TRUE(isColor(image.pixelAt(130, 30), 0, 0, 255));     // turned upright: runs from y = -5 to 35
    EXPECT_TRUE(isColor(image.pixelAt(115, 15), 255, 255, 255));
    EXPECT_TRUE(isColor(image.pixelAt(180, 30), 0, 0, 0));       // own drawing
    EXPECT_TRUE(isColor(image.pixelAt(165, 15), 255, 255, 255));
}

TEST(Renderer, LayersCornersBordersGradientsAndAppearance) {
    View root(Rect(0, 0, 120, 60));
    root.setBackgroundColor(Color::white());
    auto rounded = addView(root, Rect(0, 0, 40, 40), Color(1, 0, 0));
    rounded->layer().setCornerRadius(12);
    rounded->layer().setBorderWidth(4);
    rounded->layer().setBorderColor(Color(0, 0, 1));

    auto gradientHost = addView(root, Rect(50, 0, 20, 60), std::nullopt);
    auto gradient = std::make_shared<pf::GradientLayer>();
    gradient->setFrame(Rect(0, 0, 20, 60));
    gradient->setColors({Color(1, 0, 0), Color(0, 0, 1)});
    gradientHost->layer().addSublayer(gradient);
    auto shrunk = std::make_shared<pf::Layer>();
    shrunk->setFrame(Rect(0, 0, 20, 60));
    shrunk->setBackgroundColor(Color(0, 1, 0));
    // The layer is added last with the gradient's full size, so if it were drawn at all, both
    // gradient pixels would turn green.
    shrunk->setTransform(pf::Transform3D::scale(0, 0));  // over the gradient, but drawn nowhere
    gradientHost->layer().addSublayer(shrunk);

    // The first colour is the light variant and the second the dark one; a half green of 0.5 comes
    // out as about 128.
    auto dark = addView(root, Rect(80, 0, 40, 40), Color(pf::Rgba{1, 1, 0, 1}, pf::Rgba{0, 0.5, 0, 1}));
    dark->setOverrideAppearance(pf::Appearance::Dark);

    // At scale 2 pixel positions are twice the points: pixel (40, 2) is point (20, 1), inside the
    // 4 point border, and pixel (200, 40) is point (100, 20) in the dark view.
    Image image = pf::Renderer::render(root, 2);
    EXPECT_EQ(image.pixelWidth(), 240);
    EXPECT_TRUE(isColor(image.pixelAt(1, 1), 255, 255, 255));    // outside the rounded corner
    EXPECT_TRUE(isColor(image.pixelAt(40, 40), 255, 0, 0));      // middle
    EXPECT_TRUE(isColor(image.pixelAt(40, 2), 0, 0, 255));       // top border
    EXPECT_TRUE(isColor(image.pixelAt(120, 1), 255, 0, 0));      // gradient top
    EXPECT_TRUE(isColor(image.pixelAt(120, 118), 0, 0, 255));    // gradient bottom
    EXPECT_TRUE(isColor(image.pixelAt(200, 40), 0, 128, 0));     // dark variant
}

// A layer that fills its whole area green as its own content.
class GreenLayer : public pf::Layer {
public:
    void drawInContext(pf::GraphicsContext& context) const override {
        context.setFillColor(Color(0, 1, 0));
        // Starts at (0, 0) and not at the frame's origin, because drawing happens in the layer's
        // own coordinates.
        context.fillRect(Rect(0, 0, frame().size.width, frame().size.height));
    }
};

TEST(Renderer, ALayersOwnContentIsDrawnAndRedrawnOnlyWhereAsked) {
    View host(Rect(0, 0, 40, 40));
    auto layer = std::make_shared<GreenLayer>();
    layer->setFrame(Rect(10, 10, 20, 20));
    host.layer().addSublayer(layer);
    EXPECT_TRUE(isColor(pf::Renderer::render(host).pixelAt(15, 15), 0, 255, 0));

    // Rendering the host leaves no redraw request behind, so the requests below start from
    // nothing.
    EXPECT_FALSE(layer->needsDisplayRect());
    layer->setNeedsDisplayInRect(Rect(2, 2, 4, 4));
    layer->setNeedsDisplayInRect(Rect(10, 8, 30, 2));  // joins, and is cut to the layer
    layer->setNeedsDisplayInRect(Rect(50, 50, 5, 5));  // outside: counted, nothing to draw
    EXPECT_EQ(layer->displayRequests(), 3);
    // The first request spans 2 to 6 both ways. The second spans x 10 to 40, cut to 20, and y 8 to
    // 10. The rectangle around both is x 2 to 20 and y 2 to 10, which is 18 by 8.
    EXPECT_EQ(layer->needsDisplayRect(), Rect(2, 2, 18, 8));

    pf::BitmapContext canvas({20, 20});
    // Returns the area it drew and clears the request. The layer fills its whole area, so the
    // empty pixel at (3, 12) shows that drawing is clipped to the request.
    EXPECT_EQ(layer->displayIfNeeded(canvas), Rect(2, 2, 18, 8));
    EXPECT_FALSE(layer->needsDisplayRect());
    const Image drawn = canvas.image();
    EXPECT_TRUE(isColor(drawn.pixelAt(3, 3), 0, 255, 0));
    EXPECT_EQ(drawn.pixelAt(3, 12).a, 0);  // below the part asked for
    // With nothing pending the call draws nothing and returns an empty result.
    EXPECT_FALSE(layer->displayIfNeeded(canvas));
    layer->setNeedsDisplay();
    EXPECT_EQ(layer->needsDisplayRect(), Rect(0, 0, 20, 20));
}

TEST(Renderer, LabelTextStaysInsideItsFrameAndPngIsWritten) {
    View root(Rect(0, 0, 160, 60));
    root.setBackgroundColor(Color::white());
    auto label = std::make_shared<pf::Label>(Rect(20, 15, 100, 30));
    label->setText("Hello");
    root.addSubview(label);

    Image image = pf::Renderer::render(root);
    int inside = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x) {
            if (isColor(image.pixelAt(x, y), 255, 255, 255)) continue;
            (label->frame().contains({x + 0.5, y + 0.5}) ? inside : outside)++;
        }
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);

    qvtest::TempFolder folder;
    const std::string path = folder.path("label.png");
    pf::Error error;
    ASSERT_TRUE(pf::Renderer::writePNG(root, path, 1, &error)) << error.message;
    Image reread = Image::fromFile(path);
    EXPECT_EQ(reread.size(), (pf::Size{160, 60}));
    EXPECT_EQ(reread.pixelAt(5, 5), image.pixelAt(5, 5));
    // A path that cannot be written makes writePNG return false.
    EXPECT_FALSE(pf::Renderer::writePNG(root, folder.blockedPath("x.png"), 1, &error));
}

using RendererDemoTest = qvtest::UiTest;

// The demo screen as a person sees it: the filled button and the count label's text in place.
TEST_F(RendererDemoTest, RendersTheDemoScreen) {
    auto demo = demo::DemoScreen::build();
    // Layout has to run before rendering and before the frames are read below.
    demo.window->layoutIfNeeded();
    Image image = Image::decode(pf::Renderer::renderPNG(*demo.window));
    ASSERT_EQ(image.size(), pf::Screen::main().bounds().size);

    // A null target view converts to window coordinates, which equal pixel positions here because
    // the image has the screen's size in points.
    Rect button = demo.list->addButton->convertRectToView(demo.list->addButton->bounds(), nullptr);
    auto blue = demo::kButtonBlue.light;
    // Two opposite corners, each 4 points inside the button, check that the fill spans its whole
    // frame.
    for (pf::Point p : {pf::Point{button.minX() + 4, button.minY() + 4}, pf::Point{button.maxX() - 4, button.maxY() - 4}})
        EXPECT_TRUE(isColor(image.pixelAt(static_cast<int>(p.x), static_cast<int>(p.y)), static_cast<int>(blue.r * 255),
                            static_cast<int>(blue.g * 255), static_cast<int>(blue.b * 255)))
            << p.x << "," << p.y;

    Rect label = demo.list->countLabel->convertRectToView(demo.list->countLabel->bounds(), nullptr);
    // Taken near the label's bottom right corner, where there must be no text, since every later
    // comparison uses this colour.
    Image::Pixel background = image.pixelAt(static_cast<int>(label.maxX()) - 2, static_cast<int>(label.maxY()) - 2);
    int inked = 0;
    for (int y = static_cast<int>(label.minY()); y < static_cast<int>(label.maxY()); ++y)
        for (int x = static_cast<int>(label.minX()); x < static_cast<int>(label.maxX()); ++x)
            if (image.pixelAt(x, y) != background) ++inked;
    EXPECT_GT(inked, 40);  // "3 items"
    for (int x = static_cast<int>(label.minX()); x < static_cast<int>(label.maxX()); ++x) {
        // The rows directly above and below the label must match the background exactly, so no
        // part of the text may spill over its frame.
        EXPECT_EQ(image.pixelAt(x, static_cast<int>(label.minY()) - 1), background) << x;
        EXPECT_EQ(image.pixelAt(x, static_cast<int>(label.maxY())), background) << x;
    }
}

}  // namespace
