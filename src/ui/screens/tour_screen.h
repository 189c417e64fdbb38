#pragma once
// The nine-page tour of the program. Whoever opens it hands over what happens once the tour has
// been finished or skipped (and "seenOnboarding" is on disk).

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace qm {

struct AppContext;
class PageIndicator;
class SwipeView;

class TourScreen final : public QWidget {
    Q_OBJECT
public:
    struct TourPage {
        QString title;
        QString description;
        QString lightPicture; // under assets/images/
        QString darkPicture;
        int pictureHeight;
    };
    static const QList<TourPage>& tourPages();

    TourScreen(AppContext& context, std::function<void()> onComplete, QWidget* parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    SwipeView* pageView() const { return m_view; }
    PageIndicator* indicator() const { return m_indicator; }

    void nextPage();
    void previousPage();
    void skip();
    void finishTour();

    // The height a tour page's picture is drawn at: its own from the table, or less where the
    // window is too low for it and the texts below it.
    static int shownPictureHeight(int pictureHeight, int room);
    static constexpr int kMinPictureHeight = 48;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PageParts {
        QWidget* content = nullptr;
        QLabel* picture = nullptr;
        QLabel* title = nullptr;
        QLabel* description = nullptr;
        QString pictureName;
        int pictureHeight = 0;
        int shownHeight = -1;
    };

    QWidget* buildPage(const TourPage& page);
    void fitPicture(PageParts& parts, int viewportHeight);
    void onPageShown(int index);

    AppContext& m_context;
    std::function<void()> m_onComplete;
    SwipeView* m_view = nullptr;
    PageIndicator* m_indicator = nullptr;
    QPushButton* m_back = nullptr;
    QWidget* m_backPlaceholder = nullptr;
    QPushButton* m_next = nullptr;
    QList<PageParts> m_parts;
    int m_currentIndex = 0;
    bool m_finishing = false;
};

} // namespace qm
