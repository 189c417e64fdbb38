#pragma once
// The "Aquarien" page: every aquarium of the record store as a card, in store order. Cards are
// moved by their grip; a click on a card edits or deletes it; the button below creates one.
// Cards are made as they come into view, so that the page opens as fast for thousands.

#include "core/result.h"
#include "core/value.h"
#include "storage/aquarium_store.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace qm {

struct AppContext;
class AquariumBook;
class AquariumCard;
class CardGroup;
class AquariumStore;
class ScrollColumn;

class AquariumListPage final : public QWidget {
    Q_OBJECT
public:
    explicit AquariumListPage(AppContext& context, QWidget* parent = nullptr);
    ~AquariumListPage() override;

    void openStore();
    // Without arguments: a new aquarium. Otherwise the row's record and its position.
    void openAquariumForm(std::optional<Value> existingData = std::nullopt, std::optional<int> index = std::nullopt);
    // The dialog that a click on a card opens.
    void showOptions(int position);
    // Moves the row at oldPosition to the gap newPosition (0 = before the first row, rowCount() =
    // after the last) and stores the new order.
    void reorder(int oldPosition, int newPosition);
    // Reads the store anew and shows it.
    void redraw();

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // Makes the card, and the others of its group, when it has not come into view yet.
    AquariumCard* card(int position);
    QPushButton* createButton() const { return m_createButton; }

private:
    struct Drag {
        int from = -1;
        int gap = -1;
        int grabOffsetY = 0;
        QPoint lastGlobal;
    };

    bool eventFilter(QObject* watched, QEvent* event) override;
    void rebuildCards();
    void placeGroupsInTabOrder();
    int estimatedCardHeight(int position) const;
    void makeCards(CardGroup* group);
    void makeCardsInView();
    static QByteArray pictureBytesOf(const Value& row);
    static QByteArray pictureId(const QByteArray& bytes);
    QString rowName(int position) const; // the shown name, or "Aquarium " + position from 1
    void deleteRow(int position);
    AquariumBook book() const;
    void report(const Status& status);

    void startDrag(int position, QPoint globalPos);
    void moveDrag(QPoint globalPos);
    void finishDrag(bool drop);
    void autoScroll();
    int gapAt(int contentY) const;
    int gapY(int gap);
    QRect cardRect(const AquariumCard* card) const;

    AppContext& m_context;
    std::shared_ptr<AquariumStore> m_store;
    QString m_storeError;
    QList<Value> m_rows; // the store's summaries (no pictures) at the last redraw
    QList<StoreKey> m_keys; // of the rows, at the last redraw
    QList<AquariumCard*> m_cards; // a row's card, or null until its group came into view
    QList<CardGroup*> m_groups; // the cards' parents, kCardsPerGroup rows each
    QList<QByteArray> m_pictureIds; // of each made card's picture, to reuse what it drew
    QHash<QByteArray, QPixmap> m_shownPictures; // what the cards before the last redraw drew
    mutable int m_plainCardHeight = 0;
    bool m_makingCards = false;

    QLabel* m_empty = nullptr;
    ScrollColumn* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    QPushButton* m_createButton = nullptr;

    std::optional<Drag> m_drag;
    QLabel* m_dragImage = nullptr;
    QFrame* m_dropLine = nullptr;
    QTimer* m_autoScroll = nullptr;
};

} // namespace qm
