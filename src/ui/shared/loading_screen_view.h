#pragma once
// The screen a window shows while a big folder opens: the mascot walking on its
// glow at the left and, at its right, a column with what is going on, a
// progress bar, the photo counts and Cancel. It keeps no state of its own: it
// follows the open's published progress and goes when the model stops showing
// it.

#include <QPointer>
#include <QWidget>

#include <functional>

#include "media/scan_progress.h"
#include "ui/shared/appearance_follower.h"
#include "ui/shared/tolo_stage.h"

class QLabel;
class QProgressBar;

namespace glimra {

class DialogButton;

// The text cut in the middle ("Reading “Holi…2024”…") so that, wrapped at the
// width, it takes at most `lines` lines; the text itself when it fits.
QString elidedToLines(const QString& text, const QFont& font, double width, int lines);

// What the progress bar shows for a value: none for the moving (indeterminate)
// bar, else a fraction of 1.
std::optional<double> loadingProgressFraction(const ScanProgress& value);

class LoadingScreenView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kOuterPadding = 16;
    static constexpr double kSpacing = 24;
    static constexpr double kTextColumnWidth = 300;
    static constexpr double kLargestStage = 340;
    static constexpr double kTitleFontSize = 15;
    static constexpr double kStageFontSize = 13;
    static constexpr double kCountFontSize = 12;
    static constexpr double kDimOpacity = 0.75;
    static constexpr int kStageLines = 2;
    // Space above each row of the column after the title.
    static constexpr double kStageTextGap = 4;
    static constexpr double kBarGap = 16;
    static constexpr double kCountGap = 6;
    static constexpr double kCountLineSpacing = 2;
    static constexpr double kCancelGap = 16;
    static constexpr int kBarSteps = 1000;

    struct Services {
        ToloStage::Services stage;
        // Speaks a sentence at once; without it nothing is spoken.
        std::function<void(const QString&)> announce;
        static Services standard();
    };

    LoadingScreenView(OpenProgress* progress, Appearance* appearance, QWidget* parent = nullptr);
    LoadingScreenView(OpenProgress* progress, Appearance* appearance, Services services, QWidget* parent = nullptr);

    // The name of what is opening (the folder's or the file's).
    void setName(const QString& name);
    QString name() const { return m_name; }

    // The mascot's height in a screen of that size: what the padding, the gap
    // and the text column leave, by the walk's aspect ratio, within the height
    // and at most 340; never below 0.
    static double stageHeight(double width, double height);

    ToloStage* stage() const { return m_stage; }
    QLabel* stageText() const { return m_stageText; }
    QProgressBar* progressBar() const { return m_bar; }
    QLabel* countText() const { return m_count; }
    // The "N left" line; hidden unless details are read with a known total.
    QLabel* leftText() const { return m_left; }
    DialogButton* cancelButton() const { return m_cancel; }

signals:
    void cancelRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    void arrange();
    void applyColours();

    QPointer<OpenProgress> m_progress;
    Services m_services;
    QString m_name;
    ToloStage* m_stage = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_stageText = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_left = nullptr;
    DialogButton* m_cancel = nullptr;
    AppearanceFollower m_appearance{this};
};

}  // namespace glimra
