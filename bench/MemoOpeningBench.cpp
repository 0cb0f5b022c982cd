// Memos at the length limit, each beside its anchor in the same run:
//   - the folder memo editor opening a memo of 100,000 characters (Latin words, and Japanese,
//     in paragraphs of about 600) to its first frame: made, pushed in a window, its text set and
//     the text view drawn at the screen's scale; beside Pango laying out the text of that first
//     screen in the same font at the view's text width (goal ≤ 3);
//   - a memo file of 100,001 characters refused by the opener's reading (its CR LF UTF-8 bytes
//     decoded and measured, twenty files a round), beside ICU counting the UTF-16 units of the
//     same bytes (goal ≤ 1.5). The alert that follows is left out of both.
#include "bench/PangoMeasure.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "memo/BinderMemoFile.h"
#include "memo/MemoEditView.h"
#include "memo/QVMemoEditViewController.h"
#include "screens/QVNavigationController.h"
#include "storage/chat/MemoOpeningText.h"

#include "platform/foundation/TextUtil.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr size_t kMemoUnits = 100'000;
constexpr size_t kParagraphUnits = 600;
constexpr int kRefusalsPerRound = 20;

const char* const kLatinSentence = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor. ";
const char* const kJapaneseSentence = "日本語の文章を書いています。会議は午後三時に変更します。";

// Sentences in paragraphs, exactly `units` UTF-16 units long.
std::string memoText(const std::string& sentence, size_t units) {
    std::string text;
    size_t length = 0;
    size_t paragraph = 0;
    const size_t sentenceUnits = pf::utf16Length(sentence);
    while (length + sentenceUnits + 1 <= units) {
        text += sentence;
        length += sentenceUnits;
        paragraph += sentenceUnits;
        if (paragraph >= kParagraphUnits) {
            text += "\n";
            ++length;
            paragraph = 0;
        }
    }
    return text + pf::utf16Prefix(sentence, units - length);
}

// A window showing a plain root screen, onto which the editor is pushed, and the frame its text
// view is drawn into (made once, as a window's backing store is).
class EditorWindow {
public:
    EditorWindow() : root_(std::make_shared<pf::ViewController>()), navigation_(qv::QVNavigationController::create(root_)) {
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        window_->layoutIfNeeded();
    }

    // The editor opened with `text`, and its text view's first frame drawn; false when it drew
    // no text.
    bool open(const std::string& text) {
        editor_ = std::make_shared<qv::QVMemoEditViewController>(std::string("/FILE/Memo/long.txt"), "long.txt",
                                                                 std::string("1765000000000"), text);
        navigation_->pushViewController(editor_, false);
        window_->layoutIfNeeded();
        const pf::TextView& view = textView();
        if (!frame_) {
            frame_ = std::make_unique<pf::BitmapContext>(view.bounds().size, pf::Screen::main().scale());
            frame_->translate(-view.frame().origin.x, -view.frame().origin.y);
        }
        frame_->clearRect(view.frame());
        frame_->setRecording(true);
        pf::Renderer::drawView(*frame_, view);
        const auto& drawn = frame_->recordedOperations();
        const bool drewText = std::any_of(drawn.begin(), drawn.end(), [](const auto& operation) {
            return operation.name == "drawText" && !operation.text.empty();
        });
        frame_->setRecording(false);
        return drewText;
    }
    void close() {
        (void)navigation_->popToRootViewControllerAnimated(false);
        pf::RunLoop::main()->runPending();
        editor_.reset();
    }
    const qv::MemoEditView& textView() const { return *editor_->textView(); }

private:
    std::shared_ptr<pf::Window> window_ = std::make_shared<pf::Window>();
    std::shared_ptr<pf::ViewController> root_;
    std::shared_ptr<qv::QVNavigationController> navigation_;
    std::shared_ptr<qv::QVMemoEditViewController> editor_;
    std::unique_ptr<pf::BitmapContext> frame_;
};

void runFirstFrame(benchmark::State& state, const char* what, const char* sentence) {
    const std::string text = memoText(sentence, kMemoUnits);
    EditorWindow editor;
    // The first screen's text and the width it is laid out at, from an opening before the rounds.
    const bool warmed = editor.open(text);
    const pf::TextView& shown = editor.textView();
    const std::string firstScreen = shown.layoutManager().textOfLines(0, shown.bounds().height());
    const qvbench::PangoMeasure pango(shown.font(), shown.layoutManager().width());
    editor.close();

    const auto opening = [&] { return editor.open(text) && editor.textView().text().size() == text.size(); };
    const auto anchor = [&] { return pango.height(firstScreen) > 0; };
    qvbench::RoundFigures figures;
    const bool done = warmed && !firstScreen.empty() && anchor() &&
                      qvbench::timeBothAfter(state, [&] { editor.close(); }, opening, [] {}, anchor, figures);
    editor.close();
    qvbench::reportOrSkip(state, done, "the editor showed no text, or Pango laid nothing out", what,
                          "Pango's first screen", figures, 3);
}

void BM_MemoEditorFirstFrameLatinAgainstPango(benchmark::State& state) {
    runFirstFrame(state, "memo editor: 100,000 Latin characters to the first frame", kLatinSentence);
}
BENCHMARK(BM_MemoEditorFirstFrameLatinAgainstPango)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qvbench::workSize(40, 2))
    ->UseRealTime();

void BM_MemoEditorFirstFrameJapaneseAgainstPango(benchmark::State& state) {
    runFirstFrame(state, "memo editor: 100,000 Japanese characters to the first frame", kJapaneseSentence);
}
BENCHMARK(BM_MemoEditorFirstFrameJapaneseAgainstPango)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qvbench::workSize(40, 2))
    ->UseRealTime();

// ICU's count of the UTF-16 units of UTF-8 bytes (its preflight of the conversion).
int32_t icuUtf16Units(const pf::Bytes& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    u_strFromUTF8(nullptr, 0, &units, reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                  &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status) ? units : -1;
}

void BM_MemoRefusedAgainstIcuCount(benchmark::State& state) {
    // Every line feed becomes CR LF in the file: a unit more each for ICU, none for the opener.
    const pf::Bytes file = qv::BinderMemoFile::body(memoText(kLatinSentence, kMemoUnits + 1));
    const auto refusals = [&] {
        bool refused = true;
        for (int i = 0; i < kRefusalsPerRound; ++i) refused = !qv::MemoOpeningText::measure(file).accepted && refused;
        return refused;
    };
    const auto anchor = [&] {
        bool counted = true;
        for (int i = 0; i < kRefusalsPerRound; ++i) counted = icuUtf16Units(file) > static_cast<int32_t>(kMemoUnits) && counted;
        return counted;
    };
    qvbench::RoundFigures figures;
    const bool done = qvbench::timeBoth(state, refusals, anchor, figures);
    qvbench::reportOrSkip(state, done, "the memo over the limit was accepted, or ICU counted nothing",
                          "memo of 100,001 characters refused (decoded and measured)", "ICU's UTF-16 count", figures,
                          1.5);
}
BENCHMARK(BM_MemoRefusedAgainstIcuCount)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(40, 2))->UseRealTime();

}  // namespace
