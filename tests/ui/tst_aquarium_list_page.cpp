// The aquarium list: what it shows, creating, editing and deleting through it, reordering by
// dragging, and what the user learns when the store cannot be written.
#include "core/aquarium_record.h"
#include "dialog_answerer.h"
#include "file_size_limit.h"
#include "storage/aquarium_store.h"
#include "test_context.h"
#include "ui/home_tab.h"
#include "ui/screens/aquarium_card.h"
#include "ui/screens/aquarium_form_page.h"
#include "ui/screens/aquarium_list_page.h"
#include "ui/widgets/drag_handle.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/page_stack.h"
#include "widget_lookup.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace qm;

namespace {

// QM_TEST_DATA_DIR is a string literal set by the build, so it joins with the path at compile
// time. The same path serves as the file the picture dialog hands back in
// failedSaveKeepsTheFormOpen.
const QString kFixture = QStringLiteral(QM_TEST_DATA_DIR "/aquarium/becken.png");

// Reads the file anew on every call. A missing fixture ends the whole run through qFatal, because
// empty bytes would otherwise be compared with empty bytes and let the picture tests pass.
QByteArray fixtureBytes()
{
    QFile file(kFixture);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture");
    }
    return file.readAll();
}

// Builds a freshwater record of 60 x 30 x 30 with the name stored exactly as given. An empty id is
// replaced by a new one. An empty name is still stored as an empty text, so a test that needs a
// record without a name has to remove the key itself.
Value record(const QString& name, const QString& id = QString())
{
    Value r = Value::fromMap({});
    r.set(AquariumRecord::kId, Value::fromText(id.isEmpty() ? AquariumRecord::newAquariumId() : id));
    r.set(AquariumRecord::kName, Value::fromText(name));
    r.set(AquariumRecord::kWidth, Value::fromDouble(60));
    r.set(AquariumRecord::kHeight, Value::fromDouble(30));
    r.set(AquariumRecord::kDepth, Value::fromDouble(30));
    r.set(AquariumRecord::kFreshwater, Value::fromBool(true));
    return r;
}

} // namespace

// Drives the real page with simulated clicks, keys and drags, then compares what the cards show
// with what the store holds. Most tests fill the store first and call showPage() afterwards. When
// a test changes the store directly while the page is showing, it calls redraw() before it looks
// at the cards again.
class TestAquariumListPage : public QObject {
    Q_OBJECT

    std::unique_ptr<TestContext> m_ctx;
    std::unique_ptr<PageStack> m_stack;
    // A plain pointer to the page under test, which lives inside m_stack or, in the tab test,
    // inside a local window. It must not be used once that parent is gone.
    AquariumListPage* m_page = nullptr;

    // Call it after filling the store. The page starts as the only one on the stack, so a depth of
    // 1 means the list is on top and 2 means a form lies over it.
    void showPage()
    {
        m_stack = std::make_unique<PageStack>();
        m_page = new AquariumListPage(m_ctx->context());
        m_stack->push(m_page);
        // A fixed size keeps card widths and drop positions the same from run to run. The resize
        // test relies on starting wider than the 420 it shrinks to.
        m_stack->resize(600, 700);
        m_stack->show();
        // Clicks and drags are computed from widget positions on the screen, so the window has to
        // be exposed and laid out before a test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
    }

    AquariumStore& store() { return m_ctx->aquarien(); }

    // Reads the names off the cards in row order, not from the store, so comparing it with the
    // store's values or keys shows whether the two still agree.
    QStringList shownNames() const
    {
        QStringList names;
        for (int i = 0; i < m_page->rowCount(); ++i) {
            names << m_page->card(i)->shownName();
        }
        return names;
    }

    // Text keys are put in quotes so that the text key '10' cannot be mistaken for the integer key
    // 10 in a comparison.
    QStringList keyTexts()
    {
        QStringList keys;
        for (const StoreKey& key : store().keys()) {
            keys << (key.isText() ? QStringLiteral("'%1'").arg(key.toText()) : QString::number(key.toInt()));
        }
        return keys;
    }

    // Null while another page is on top, so waiting for it to be non-null also waits for the form
    // to open.
    AquariumFormPage* openForm() const { return qobject_cast<AquariumFormPage*>(m_stack->top()); }

    // Creates an aquarium the way a user does and returns once the list is on top again. Only the
    // name and the first three measures are typed; the other fields keep what the form starts
    // with.
    void addViaForm(const QString& name)
    {
        clickOn(m_page->createButton());
        AquariumFormPage* form = openForm();
        QVERIFY(form);
        QTest::keyClicks(findByName<QLineEdit>(form, QStringLiteral("Name")), name);
        const QStringList measures = { "60", "30", "30" };
        for (int i = 0; i < measures.size(); ++i) {
            QTest::keyClicks(findByName<QLineEdit>(form, AquariumFormPage::measureLabels()[i]), measures[i]);
        }
        clickOn(findByName<QPushButton>(form, QStringLiteral("Speichern")));
        // The form may leave the stack only after the click has returned, so the depth is polled
        // instead of compared once.
        QTRY_COMPARE(m_stack->depth(), 1);
    }

    // Taps the card and answers the dialogs that follow in order.
    std::unique_ptr<DialogAnswerer> tapCard(int position, const QStringList& answers)
    {
        // Made before the click so that it is already in place when the first dialog opens. The
        // caller keeps the returned object and waits for done() before checking results.
        auto answerer = std::make_unique<DialogAnswerer>(answers);
        clickOn(m_page->card(position));
        return answerer;
    }

    // Drags the card's handle with the button held and lets go over `target` at `at`.
    void dragHandle(int position, QWidget* target, QPoint at)
    {
        DragHandle* handle = m_page->card(position)->handle();
        // Start and end are fixed in global coordinates before the press, since cards and handle
        // can shift while the drag is under way.
        const QPoint start = handle->mapToGlobal(handle->rect().center());
        const QPoint end = target->mapToGlobal(at);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center());
        for (int step = 1; step <= 8; ++step) {
            // Eight equal steps that finish exactly on the end point: for a drag 400 pixels down,
            // the moves go to 50, 100 and so on up to 400.
            const QPoint global = start + (end - start) * step / 8;
            // A move during a drag changes no button but has the left one held, hence NoButton
            // followed by LeftButton. The local position is worked out from the global one at each
            // step, because the handle may have moved since the last.
            QMouseEvent move(
                QEvent::MouseMove, handle->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
        }
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromGlobal(end));
    }

    // Aims two pixels above the lower edge of the last card, well past its middle, so that the
    // drop counts as behind it and not in front of it.
    void dragToEnd(int position)
    {
        AquariumCard* last = m_page->card(m_page->rowCount() - 1);
        dragHandle(position, last, QPoint(last->width() / 2, last->height() - 2));
    }

private slots:
    // Runs before every test function and every data row, so no test sees another's store. The
    // _data functions run before it and therefore must not touch m_ctx; they only build values and
    // bytes.
    void init() { m_ctx = std::make_unique<TestContext>(); }

    void cleanup()
    {
        // The page was built on the context of m_ctx, so the widgets are destroyed first and the
        // context last.
        m_stack.reset();
        m_page = nullptr;
        m_ctx.reset();
    }

    // Ten thousand aquariums (a collection restored from someone else's backup): only the cards
    // in view and a screen's worth beside are made, the others when they come into view.
    void tenThousandAquariumsMakeOnlyTheCardsInView()
    {
        QList<Value> records;
        for (int i = 0; i < 10000; ++i)
            records << record(QStringLiteral("Becken %1").arg(i + 1));
        // One rewrite stores all the records at once, where appending would take ten thousand
        // separate calls.
        QVERIFY(store().rewrite(records).ok());
        showPage();
        QCOMPARE(m_page->rowCount(), 10000);
        // Looks for the card widgets that exist instead of asking the page for rows, so the count
        // shows how many were really made.
        const auto madeNames = [this] {
            QStringList names;
            for (const AquariumCard* card : m_page->findChildren<AquariumCard*>())
                names << card->shownName();
            return names;
        };
        // At most 192 cards for 10000 rows. The first name must be among them and the last must
        // not, which rules out both an empty list and one made in full.
        QVERIFY2(madeNames().size() <= 3 * 64, qPrintable(QString::number(madeNames().size())));
        QVERIFY(madeNames().contains("Becken 1"));
        QVERIFY(!madeNames().contains("Becken 10000"));

        const auto scrollBars = m_page->findChildren<QScrollBar*>();
        QScrollBar* vertical = nullptr;
        for (QScrollBar* b : scrollBars)
            if (b->orientation() == Qt::Vertical)
                vertical = b;
        QVERIFY(vertical);
        // Jumps straight to the end. If the rows passed over were made as well, the count would
        // come to thousands and break the limit below.
        vertical->setValue(vertical->maximum());
        QTRY_VERIFY(madeNames().contains("Becken 10000"));
        // Twice the first limit, 384, leaves room for the cards made at the top to stay while
        // those at the bottom are added.
        QVERIFY2(madeNames().size() <= 6 * 64, qPrintable(QString::number(madeNames().size())));
        QVERIFY(m_page->card(9999)->isVisible());
        QCOMPARE(m_page->card(9999)->shownName(), QStringLiteral("Becken 10000"));
    }

    // Tab goes through every card in its order, across the groups made as the focus reaches
    // them, between what comes before the list and "Aquarium anlegen"; Shift+Tab goes back.
    void tabGoesThroughCardsMadeOnTheWay()
    {
        QList<Value> records;
        for (int i = 0; i < 200; ++i)
            records << record(QStringLiteral("B%1").arg(i));
        QVERIFY(store().rewrite(records).ok());
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QPushButton(QStringLiteral("Davor"), &window);
        layout->addWidget(before);
        // Here the page sits in an ordinary window and not in the stack, so that a widget can come
        // before it in the tab order.
        m_page = new AquariumListPage(m_ctx->context(), &window);
        layout->addWidget(m_page);
        window.resize(600, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        before->setFocus();
        QStringList forward;
        // Each of the 200 cards takes two steps, one for the card and one for its handle, and the
        // create button takes the last: 200 * 2 + 1 = 401.
        for (int step = 0; step < 401; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            if (auto* card = qobject_cast<AquariumCard*>(focused))
                forward << card->shownName();
            else if (focused == m_page->createButton())
                forward << "anlegen";
            else if (!qobject_cast<DragHandle*>(focused))
                forward << "?" + focused->accessibleName();
        }
        QStringList expected;
        for (int i = 0; i < 200; ++i)
            expected << QStringLiteral("B%1").arg(i);
        expected << "anlegen";
        QCOMPARE(forward, expected);
        // From the create button, going back reaches the last handle first and then its card, the
        // reverse of the way there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), m_page->card(199)->handle());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), m_page->card(199));
        // The local window destroys the page when the function ends, so the pointer is dropped
        // here.
        m_page = nullptr;
    }

    // Cards live in groups; dragging one out of a later group to the top still lands it there.
    void dragAcrossGroupsOfCards()
    {
        QList<Value> records;
        for (int i = 0; i < 150; ++i)
            records << record(QStringLiteral("B%1").arg(i));
        QVERIFY(store().rewrite(records).ok());
        showPage();
        AquariumCard* first = m_page->card(0);
        // Two pixels below the top edge of the first card means in front of it. B140 takes row 0
        // and B0 to B139 each move down one, to rows 1 to 140, so B141 is still in row 141.
        dragHandle(140, first, QPoint(first->width() / 2, 2));
        QCOMPARE(shownNames().mid(0, 3), QStringList({ "B140", "B0", "B1" }));
        QCOMPARE(m_page->card(141)->shownName(), QStringLiteral("B141"));
    }

    void isTheAquarienTab()
    {
        const QList<HomeTab> tabs = homeTabs();
        QCOMPARE(tabs[1].label, QStringLiteral("Aquarien"));
        QVERIFY(tabs[1].create);
        // Created without a parent, so the unique_ptr is the sole owner and deletes the page at
        // the end of the test.
        std::unique_ptr<QWidget> page(tabs[1].create(m_ctx->context(), nullptr));
        QVERIFY(qobject_cast<AquariumListPage*>(page.get()));
    }

    void emptyStoreShowsOnlyTheHintAndTheButton()
    {
        showPage();
        // Comparing the complete list of texts also shows that no other text is visible. The
        // button is looked up separately by its name.
        QCOMPARE(shownTexts(m_page), QStringList { QStringLiteral("Keine Aquarien vorhanden") });
        QVERIFY(findByName<QPushButton>(m_page, QStringLiteral("Aquarium anlegen")));
        QCOMPARE(m_page->rowCount(), 0);
    }

    void opensTheStoreItselfWhenStartUpHandedNone()
    {
        QVERIFY(store().append(record(QStringLiteral("Becken"))).ok());
        AppContext context = m_ctx->context();
        // Only this local copy loses its opened store, which leaves the page to open one. The page
        // then fills the same copy, as the check on context below shows, so the copy is declared
        // first and outlives the page.
        context.openedAquariums.reset();
        AquariumListPage page(context);
        QCOMPARE(page.rowCount(), 1);
        QCOMPARE(page.card(0)->shownName(), QStringLiteral("Becken"));
        // Kept for the pages after it: a second store on the same file would miss the first's
        // changes and find the file locked.
        QVERIFY(context.openedAquariums);
        // Asking the context again must hand out the very same object, so the pointers are
        // compared and not the contents.
        auto again = context.aquariumStore();
        QVERIFY(again.ok());
        QCOMPARE(again.value().get(), context.openedAquariums.get());
    }

    void storeThatCannotBeOpenedIsReported()
    {
        // Where the documents folder should be there is a file.
        QTemporaryDir elsewhere;
        FakeKnownFolders folders(elsewhere.path());
        // A plain file occupies the path of the documents folder, so the folder cannot be made and
        // opening the store fails on any platform.
        QFile blocker(folders.documentsDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppContext context = m_ctx->context();
        // Everything but the folders comes from the working context, so the blocked folder is the
        // one cause of the failure.
        AppContext broken { context.prefs, nullptr, folders, context.urlOpener, context.screenAwake,
            context.fileDialogs, context.alarmPlayer, context.clipboard, context.clock };
        // Registered before the page exists, because the warning can come as early as its
        // constructor. Qt Test also fails the test if the expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Aquarien nicht geöffnet: ")));
        PageStack stack;
        auto* page = new AquariumListPage(broken);
        stack.push(page);
        stack.resize(600, 700);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        QCOMPARE(shownTexts(page), QStringList { QStringLiteral("Keine Aquarien vorhanden") });
        // The list looks just like an empty one, so the notice is what tells the user about the
        // failure. It may appear a little after the page does, hence the wait.
        QTRY_VERIFY(Notice::current(page));
        QVERIFY2(Notice::current(page)->text().startsWith(QStringLiteral("Fehler: ")),
            qPrintable(Notice::current(page)->text()));

        // The failure is not remembered: once the folder can be made, the store opens.
        QVERIFY(!broken.openedAquariums);
        QVERIFY(blocker.remove());
        auto opened = broken.aquariumStore();
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        QVERIFY(broken.openedAquariums);
    }

    // Follows the integer keys through the life of a list: 0, 1, 2 after three additions, 0, 2
    // after deleting the middle one, 0, 2, 3 after the next addition, and 0 again after clearing.
    void keysWhenAddingDeletingAndAfterAReset()
    {
        showPage();
        addViaForm(QStringLiteral("Erstes Becken"));
        addViaForm(QStringLiteral("Zweites"));
        addViaForm(QStringLiteral("Drittes"));
        QCOMPARE(shownNames(), (QStringList { "Erstes Becken", "Zweites", "Drittes" }));
        QCOMPARE(keyTexts(), (QStringList { "0", "1", "2" }));
        // The form stores spaces as underscores, and the card turns them back when it shows the
        // name.
        QCOMPARE(store().valueAt(0).find(QStringLiteral("name"))->toText(), QStringLiteral("Erstes_Becken"));

        auto answers = tapCard(1, { "Löschen", "Ja" });
        QTRY_VERIFY(answers->done());
        QCOMPARE(shownNames(), (QStringList { "Erstes Becken", "Drittes" }));
        QCOMPARE(keyTexts(), (QStringList { "0", "2" }));

        // The new record goes behind the last key instead of filling the gap at 1, so it also
        // appears last in the list.
        addViaForm(QStringLiteral("Viertes"));
        QCOMPARE(shownNames(), (QStringList { "Erstes Becken", "Drittes", "Viertes" }));
        QCOMPARE(keyTexts(), (QStringList { "0", "2", "3" }));

        QVERIFY(store().clear().ok()); // what the reset does
        // The store was emptied behind the page's back, so the page has to read it again before
        // the next addition.
        m_page->redraw();
        addViaForm(QStringLiteral("Neu"));
        QCOMPARE(keyTexts(), (QStringList { "0" }));
    }

    void cardsShowPictureAndName()
    {
        Value withPicture = record(QStringLiteral("Mein_Becken"));
        withPicture.set(AquariumRecord::kImageBytes, Value::fromBytes(fixtureBytes()));
        Value noName = record(QString());
        // Removes the key altogether, which is a different case from the empty name that record()
        // stored.
        noName.remove(AquariumRecord::kName);
        QVERIFY(store().append(withPicture).ok());
        QVERIFY(store().append(record(QStringLiteral("Ohne_Bild"))).ok());
        QVERIFY(store().append(noName).ok());
        // Not a map at all, yet it gets a card like the others, so the user can see it and delete
        // it.
        QVERIFY(store().append(Value::fromText(QStringLiteral("kein Datensatz"))).ok());
        showPage();

        // Without a usable name the card counts from one, so rows 2 and 3 show as "Aquarium 3" and
        // "Aquarium 4". The object name checked below counts from zero.
        QCOMPARE(shownNames(), (QStringList { "Mein Becken", "Ohne Bild", "Aquarium 3", "Aquarium 4" }));
        AquariumCard* pictured = m_page->card(0);
        QVERIFY(pictured->hasPicture());
        QCOMPARE(pictured->pictureRect().height(), 150);
        QCOMPARE(pictured->pictureRect().width(), pictured->width() - 16);
        // The fixture is blue above sandy brown: the middle of the box shows the blue-green water.
        const QImage drawn = pictured->grab().toImage();
        // pictureRect() is in logical pixels and the grabbed image in device pixels. At a ratio of
        // 2, the point (290, 80) is found at (580, 160).
        const QColor middle = drawn.pixelColor(pictured->pictureRect().center() * drawn.devicePixelRatio());
        QVERIFY2(middle.blue() > middle.red() + 40, qPrintable(middle.name()));
        for (int i = 1; i < 4; ++i) {
            QVERIFY(!m_page->card(i)->hasPicture());
            // The band is 150 pixels high, and cards without one must be more than 140 pixels
            // lower. The remaining ten allow for small differences in spacing.
            QVERIFY(m_page->card(i)->height() < pictured->height() - 140);
        }
        QCOMPARE(m_page->card(2)->objectName(), QStringLiteral("aquarium_2"));
    }

    // A card keeps only the band it shows: after the window is resized it is cut anew from the
    // stored bytes at the new width, and the bytes themselves stay as stored. A large picture is
    // left out of the rows the page keeps and read from the store when needed.
    void pictureIsCutAgainAfterResize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("small picture") << fixtureBytes();
        QImage water(420, 320, QImage::Format_RGB32);
        // A fixed seed gives the same image in every run. Noise hardly compresses as PNG, which is
        // what brings 420 x 320 pixels above the size wanted.
        QRandomGenerator noise(3);
        for (int y = 0; y < water.height(); ++y) {
            for (int x = 0; x < water.width(); ++x) {
                // Red stays within 20 to 49 and blue within 190 to 249, so every pixel passes the
                // later check that blue exceeds red by more than 40.
                water.setPixel(x, y, qRgb(20 + noise.bounded(30), 90 + noise.bounded(40), 190 + noise.bounded(60)));
            }
        }
        QByteArray large;
        QBuffer buffer(&large);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(water.save(&buffer, "PNG"));
        // If the image ever compressed better, this row would quietly test the same path as the
        // small picture, so the size is checked here.
        QVERIFY(large.size() > 64 * 1024);
        QTest::newRow("picture over 64 KiB") << large;
    }

    void pictureIsCutAgainAfterResize()
    {
        QFETCH(QByteArray, bytes);
        Value withPicture = record(QStringLiteral("Becken"));
        withPicture.set(AquariumRecord::kImageBytes, Value::fromBytes(bytes));
        QVERIFY(store().append(withPicture).ok());
        showPage();
        AquariumCard* card = m_page->card(0);
        QVERIFY(card->hasPicture());
        // Works out the expected size in device pixels at each call, so the same lambda follows
        // the card to its new width after the resize.
        const auto pixelsOf
            = [card] { return (QSizeF(card->pictureRect().size()) * card->devicePixelRatioF()).toSize(); };
        QTRY_COMPARE(card->shownPicture().size(), pixelsOf());

        m_stack->resize(420, 700);
        // Waits for the new layout first. Otherwise the next comparison could pass with the old
        // rectangle and the old picture.
        QTRY_VERIFY(card->pictureRect().width() < 420);
        QTRY_COMPARE(card->shownPicture().size(), pixelsOf());
        const QImage drawn = card->grab().toImage();
        const QColor middle = drawn.pixelColor(card->pictureRect().center() * drawn.devicePixelRatio());
        QVERIFY2(middle.blue() > middle.red() + 40, qPrintable(middle.name()));
        QCOMPARE(store().valueAt(0).find(AquariumRecord::kImageBytes)->toBytes(), bytes);

        // Moved below another aquarium: the same picture on its new card, the bytes unchanged.
        QVERIFY(store().append(record(QStringLiteral("Zweites"))).ok());
        m_page->redraw();
        // The target is a gap between rows, counted before the move: with two rows, 2 is the gap
        // behind the last. Cards are fetched anew from here on, and the pointer taken before the
        // redraw is no longer used.
        m_page->reorder(0, 2);
        QCOMPARE(shownNames(), (QStringList { "Zweites", "Becken" }));
        QVERIFY(m_page->card(1)->hasPicture());
        QVERIFY(!m_page->card(0)->hasPicture());
        QCOMPARE(store().valueAt(1).find(AquariumRecord::kImageBytes)->toBytes(), bytes);
    }

    // Bytes whose header reads as a picture but whose body is cut off: the card goes without a
    // picture instead of keeping an empty band.
    void undecodablePictureLeavesNoBand()
    {
        Value cut = record(QStringLiteral("Abgeschnitten"));
        // 60 bytes keep the start of the PNG but not its pixels, so the damage shows only when the
        // picture is decoded.
        cut.set(AquariumRecord::kImageBytes, Value::fromBytes(fixtureBytes().left(60)));
        QVERIFY(store().append(cut).ok());
        QVERIFY(store().append(record(QStringLiteral("Ohne_Bild"))).ok());
        showPage();
        // Grabbing makes the card paint itself right away. The test then waits until the band is
        // gone and the height matches that of a card that never had a picture.
        m_page->card(0)->grab();
        QTRY_VERIFY(!m_page->card(0)->hasPicture());
        QTRY_COMPARE(m_page->card(0)->height(), m_page->card(1)->height());
    }

    // A name longer than the window: one line with "…" on the card and in both dialogs, the
    // whole name as tooltip and accessible name.
    void longNameIsElided()
    {
        const QString whole = QStringLiteral("Das_große_Gesellschaftsbecken_im_Wohnzimmer_mit_den_vielen_Welsen_"
                                             "und_Salmlern_aus_Südamerika_und_noch_mehr");
        // The text expected everywhere below is the name as shown, with spaces for underscores,
        // and not the stored form.
        const QString shown = AquariumRecord::shownName(whole);
        QVERIFY(store().append(record(whole)).ok());
        showPage();
        auto* name = m_page->card(0)->findChild<ElidedLabel*>(QStringLiteral("name"));
        QVERIFY(name);
        QTRY_VERIFY(name->isElided());
        QVERIFY(name->text().endsWith(QStringLiteral("…")));
        QCOMPARE(name->toolTip(), shown);
        QCOMPARE(name->accessibleName(), shown);
        QCOMPARE(m_page->card(0)->accessibleName(), shown);
        QVERIFY(name->width() <= m_page->card(0)->width());

        QString titleShown;
        QString titleTip;
        QString question;
        // Functions take the place of button names here because the shortened texts have to be
        // read while each dialog is open. The first handles the options and the second the
        // confirmation. What they find is kept in the variables above and checked after both are
        // done.
        DialogAnswerer answerer({ [&](ModalDialog* dialog) {
                                     QCOMPARE(dialog->title(), shown);
                                     auto* title = dialog->findChild<ElidedLabel*>();
                                     QVERIFY(title);
                                     titleShown = title->text();
                                     titleTip = title->toolTip();
                                     QVERIFY(title->width() <= dialog->panel()->width());
                                     clickOn(dialog->button(QStringLiteral("Löschen")));
                                 },
            [&](ModalDialog* dialog) {
                question = dialog->text();
                clickOn(dialog->button(QStringLiteral("Nein")));
            } });
        clickOn(m_page->card(0));
        QTRY_VERIFY(answerer.done());
        QVERIFY2(titleShown.endsWith(QStringLiteral("…")), qPrintable(titleShown));
        QCOMPARE(titleTip, shown);
        QVERIFY2(question.startsWith(QStringLiteral("Möchtest du „Das große")), qPrintable(question));
        QVERIFY2(question.endsWith(QStringLiteral("…“ wirklich löschen?")), qPrintable(question));
        const QFontMetrics metrics(ModalDialog::bodyFont());
        // Cuts out the shortened name alone: 13 characters stand before it, up to and including
        // the opening quotation mark, and 19 after it, from the closing mark to the question mark.
        // That part must fit on one line in the body font.
        QVERIFY(metrics.horizontalAdvance(question.mid(13, question.size() - 13 - 19))
            <= ModalDialog::bodyWidthOver(m_page));
    }

    // A record without a name gets an empty title but is called "Aquarium" in the question. A
    // value that is no record can only be deleted, so the option to edit is missing.
    void optionsAndConfirmation_data()
    {
        QTest::addColumn<Value>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("question");
        Value noName = record(QString());
        noName.remove(AquariumRecord::kName);
        QTest::newRow("named") << record(QStringLiteral("Mein_Becken")) << "Mein Becken"
                               << QStringList { "Bearbeiten", "Löschen", "Abbrechen" }
                               << "Möchtest du „Mein Becken“ wirklich löschen?";
        QTest::newRow("without name") << noName << "" << QStringList { "Bearbeiten", "Löschen", "Abbrechen" }
                                      << "Möchtest du „Aquarium“ wirklich löschen?";
        QTest::newRow("not a record") << Value::fromInt(7) << "" << QStringList { "Löschen", "Abbrechen" }
                                      << "Möchtest du „Aquarium“ wirklich löschen?";
    }

    void optionsAndConfirmation()
    {
        QFETCH(Value, row);
        QFETCH(QString, title);
        QFETCH(QStringList, options);
        QFETCH(QString, question);
        // The row under test comes second, so that deleting the wrong one would show in the
        // remaining key and name.
        QVERIFY(store().append(record(QStringLiteral("Erstes"))).ok());
        QVERIFY(store().append(row).ok());
        showPage();
        auto answers = tapCard(1, { "Löschen", "Ja" });
        QTRY_VERIFY(answers->done());
        // The answerer notes title, text and buttons of each dialog in the order they open, so the
        // first entry belongs to the options and the second to the confirmation.
        QCOMPARE(answers->titles, (QStringList { title, "Aquarium löschen?" }));
        QCOMPARE(answers->texts, (QStringList { "Möchtest du das Aquarium bearbeiten oder löschen?", question }));
        QCOMPARE(answers->buttons, (QList<QStringList> { options, { "Ja", "Nein" } }));
        QCOMPARE(keyTexts(), QStringList { "0" });
        QCOMPARE(shownNames(), QStringList { "Erstes" });
    }

    void answersThatChangeNothing_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("outside the options") << QStringList { "outside" };
        QTest::newRow("Abbrechen") << QStringList { "Abbrechen" };
        QTest::newRow("Nein") << QStringList { "Löschen", "Nein" };
        QTest::newRow("outside the confirmation") << QStringList { "Löschen", "outside" };
    }

    void answersThatChangeNothing()
    {
        QFETCH(QStringList, answers);
        QVERIFY(store().append(record(QStringLiteral("A"))).ok());
        QVERIFY(store().append(record(QStringLiteral("B"))).ok());
        const QList<Value> before = store().values();
        showPage();
        auto answerer = tapCard(0, answers);
        QTRY_VERIFY(answerer->done());
        // All answers being given does not mean the last dialog has closed, so the test waits for
        // that before it looks at store and list.
        QTRY_VERIFY(!activeDialog());
        QCOMPARE(store().values(), before);
        QCOMPARE(m_stack->depth(), 1);
        QCOMPARE(shownNames(), (QStringList { "A", "B" }));
    }

    void editingThroughTheForm()
    {
        // Built by hand with integer measures and without the optional fields, to show how the
        // form copes with a record it would not have written that way itself.
        Value stored = Value::fromMap({});
        stored.set(AquariumRecord::kId, Value::fromText(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")));
        stored.set(AquariumRecord::kName, Value::fromText(QStringLiteral("Becken")));
        stored.set(AquariumRecord::kWidth, Value::fromInt(80));
        stored.set(AquariumRecord::kHeight, Value::fromInt(40));
        stored.set(AquariumRecord::kDepth, Value::fromInt(35));
        stored.set(AquariumRecord::kImageBytes, Value::fromBytes(fixtureBytes()));
        QVERIFY(store().append(record(QStringLiteral("Erstes"))).ok());
        QVERIFY(store().append(stored).ok());
        QVERIFY(store().append(record(QStringLiteral("Letztes"))).ok());
        const QList<Value> before = store().values();
        showPage();

        // Cancelled: nothing changes.
        auto answers = tapCard(1, { "Bearbeiten" });
        QTRY_VERIFY(openForm());
        AquariumFormPage* form = openForm();
        QCOMPARE(form->title(), QStringLiteral("Aquarium bearbeiten"));
        // The integer 80 appears with one decimal place, and fields absent from the record appear
        // as 0.0.
        QCOMPARE(findByName<QLineEdit>(form, QStringLiteral("Breite in cm"))->text(), QStringLiteral("80.0"));
        QCOMPARE(findByName<QLineEdit>(form, QStringLiteral("Glasstärke in mm"))->text(), QStringLiteral("0.0"));
        QCOMPARE(findByName<QLineEdit>(form, QStringLiteral("Abzug Hardscape in L"))->text(), QStringLiteral("0.0"));
        clickOn(findByName<QPushButton>(form, QStringLiteral("Abbrechen")));
        QTRY_COMPARE(m_stack->depth(), 1);
        QCOMPARE(store().values(), before);

        // Saved: same place, same id, same picture bytes.
        answers = tapCard(1, { "Bearbeiten" });
        QTRY_VERIFY(openForm());
        form = openForm();
        // The form opens with "Becken" filled in, and the keys go behind it. The result shows as
        // "Becken neu" and is stored as "Becken_neu".
        QTest::keyClicks(findByName<QLineEdit>(form, QStringLiteral("Name")), QStringLiteral(" neu"));
        clickOn(findByName<QPushButton>(form, QStringLiteral("Speichern")));
        QTRY_COMPARE(m_stack->depth(), 1);
        QCOMPARE(shownNames(), (QStringList { "Erstes", "Becken neu", "Letztes" }));
        QCOMPARE(keyTexts(), (QStringList { "0", "1", "2" }));
        const Value edited = store().valueAt(1);
        QCOMPARE(edited.find(QStringLiteral("id"))->toText(), QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
        QCOMPARE(edited.find(QStringLiteral("imageBytes"))->toBytes(), fixtureBytes());
        QCOMPARE(edited.find(QStringLiteral("name"))->toText(), QStringLiteral("Becken_neu"));
        // The field was absent before, and saving adds it as zero. Passing -1 keeps a value that
        // is no number from being taken for that zero.
        QCOMPARE(edited.find(QStringLiteral("glasstaerke"))->toDouble(-1), 0.0);
        // Saving one record must leave its neighbours exactly as they were.
        QCOMPARE(store().valueAt(0), before[0]);
        QCOMPARE(store().valueAt(2), before[2]);
    }

    void draggingTheFirstToTheEnd()
    {
        for (const char* name : { "Eins", "Zwei", "Drei" }) {
            QVERIFY(store().append(record(QString::fromLatin1(name))).ok());
        }
        const QList<Value> before = store().values();
        showPage();
        dragToEnd(0);
        QCOMPARE(shownNames(), (QStringList { "Zwei", "Drei", "Eins" }));
        // Reordering moves the values and leaves the keys in place: key 0 now holds what key 1
        // held before, and key 2 holds the former first.
        QCOMPARE(keyTexts(), (QStringList { "0", "1", "2" }));
        QCOMPARE(store().values(), (QList<Value> { before[1], before[2], before[0] }));

        // Let go over its own place: nothing moves.
        AquariumCard* first = m_page->card(0);
        dragHandle(0, first, QPoint(first->width() / 2, first->height() / 2 + 5));
        QCOMPARE(shownNames(), (QStringList { "Zwei", "Drei", "Eins" }));
    }

    // Integer keys come before text keys, and text keys are sorted as text, so '10' stands before
    // '9'. The appended record gets the integer key 0 and therefore leads the list.
    void reorderAfterARestoreWithTextKeys()
    {
        QVERIFY(store().put(StoreKey(QStringLiteral("9")), record(QStringLiteral("Neun"))).ok());
        QVERIFY(store().put(StoreKey(QStringLiteral("10")), record(QStringLiteral("Zehn"))).ok());
        QVERIFY(store().append(record(QStringLiteral("Neu"))).ok());
        showPage();
        QCOMPARE(shownNames(), (QStringList { "Neu", "Zehn", "Neun" }));
        QCOMPARE(keyTexts(), (QStringList { "0", "'10'", "'9'" }));

        AquariumCard* first = m_page->card(0);
        dragHandle(2, first, QPoint(first->width() / 2, 2));
        QCOMPARE(shownNames(), (QStringList { "Neun", "Neu", "Zehn" }));
        // The first reorder replaces the text keys with integers from 0 on, since the old keys
        // would sort the records back into their former order.
        QCOMPARE(keyTexts(), (QStringList { "0", "1", "2" }));
    }

    void handleMovesByKeyboard()
    {
        for (const char* name : { "A", "B", "C" }) {
            QVERIFY(store().append(record(QString::fromLatin1(name))).ok());
        }
        showPage();
        m_page->card(0)->handle()->setFocus();
        QTest::keyClick(m_page->card(0)->handle(), Qt::Key_Down);
        QCOMPARE(shownNames(), (QStringList { "B", "A", "C" }));
        // The focus travels with the moved card, so pressing the key again goes on moving the same
        // aquarium.
        QCOMPARE(QApplication::focusWidget(), m_page->card(1)->handle());
        QTest::keyClick(m_page->card(1)->handle(), Qt::Key_Up);
        QTest::keyClick(m_page->card(0)->handle(), Qt::Key_Up); // already first
        QCOMPARE(shownNames(), (QStringList { "A", "B", "C" }));
    }

#ifndef Q_OS_WIN
    void failedWriteIsReportedAndTheListShowsTheStore_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("reorder") << "reorder";
        QTest::newRow("delete") << "delete";
    }

    // Both actions must end alike when the write fails: a notice for the user, an unchanged store,
    // and cards in the order the store still has.
    void failedWriteIsReportedAndTheListShowsTheStore()
    {
        QFETCH(QString, action);
        for (const char* name : { "A", "B", "C" }) {
            QVERIFY(store().append(record(QString::fromLatin1(name))).ok());
        }
        const QList<Value> before = store().values();
        showPage();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Aquarien nicht gespeichert: ")));
        {
            // One byte short of what the file holds: a rewrite of the same records fails too.
            const FileSizeLimit limit(QFileInfo(store().filePath()).size() - 1);
            if (action == QLatin1String("reorder")) {
                dragToEnd(0);
            } else {
                auto answers = tapCard(0, { "Löschen", "Ja" });
                QTRY_VERIFY(answers->done());
            }
        }
        Notice* notice = Notice::current(m_page);
        QVERIFY(notice);
        // "Fehler: " is 8 characters long, so a size above 10 requires at least three more
        // characters giving the reason.
        QVERIFY2(notice->text().startsWith(QStringLiteral("Fehler: ")) && notice->text().size() > 10,
            qPrintable(notice->text()));
        QCOMPARE(store().values(), before);
        QCOMPARE(shownNames(), (QStringList { "A", "B", "C" }));
    }

    // A full disk must not cost what was typed and the picture chosen: the form runs the write
    // and stays open until it succeeds.
    void failedSaveKeepsTheFormOpen_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new aquarium") << false;
        QTest::newRow("edited aquarium") << true;
    }

    void failedSaveKeepsTheFormOpen()
    {
        QFETCH(bool, editing);
        QVERIFY(store().append(record(QStringLiteral("A"))).ok());
        const QList<Value> before = store().values();
        showPage();
        // Declared outside the branch so that the answerer is not destroyed while the form it
        // opened is still in use.
        std::unique_ptr<DialogAnswerer> answers;
        if (editing) {
            answers = tapCard(0, { "Bearbeiten" });
            QTRY_VERIFY(openForm());
        } else {
            clickOn(m_page->createButton());
        }
        AquariumFormPage* form = openForm();
        QVERIFY(form);
        auto* name = findByName<QLineEdit>(form, QStringLiteral("Name"));
        // When editing, the fields already hold values, and typing would add to them. Clearing
        // first makes both rows end with the same input.
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Neues Becken"));
        for (int i = 0; i < 3; ++i) {
            auto* field = findByName<QLineEdit>(form, AquariumFormPage::measureLabels()[i]);
            field->clear();
            QTest::keyClicks(field, QStringLiteral("50"));
        }
        // Queued before the picture is picked, since the test's file dialog takes its answer from
        // this queue instead of asking anyone.
        m_ctx->fileDialogs.answers.enqueue(kFixture);
        form->pickPicture();
        QCOMPARE(form->pictureBytes(), fixtureBytes());

        {
            // The file may keep its present size but not grow. The chosen picture makes the new
            // contents larger in both rows, so either save fails.
            const FileSizeLimit limit(QFileInfo(store().filePath()).size());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Aquarium nicht gespeichert: ")));
            clickOn(findByName<QPushButton>(form, QStringLiteral("Speichern")));
        }
        QCOMPARE(m_stack->depth(), 2);
        // The same pointer as before: the form stayed open and was not closed and replaced by a
        // new one.
        QCOMPARE(openForm(), form);
        Notice* notice = Notice::current(form);
        QVERIFY(notice);
        QVERIFY2(notice->text().startsWith(QStringLiteral("Fehler: „"))
                && notice->text().contains(QStringLiteral("aquarien.depot")),
            qPrintable(notice->text()));
        QCOMPARE(name->text(), QStringLiteral("Neues Becken"));
        QCOMPARE(form->pictureBytes(), fixtureBytes());
        QCOMPARE(store().values(), before);

        // Room on the disk again: the same form saves what it still holds.
        clickOn(findByName<QPushButton>(form, QStringLiteral("Speichern")));
        QTRY_COMPARE(m_stack->depth(), 1);
        // An edit replaces the only record, in row 0, while a new aquarium is added behind it in
        // row 1. The picture is looked up in the matching row.
        const QStringList expected = editing ? QStringList { "Neues Becken" } : QStringList { "A", "Neues Becken" };
        QCOMPARE(shownNames(), expected);
        QCOMPARE(store().valueAt(editing ? 0 : 1).find(AquariumRecord::kImageBytes)->toBytes(), fixtureBytes());
    }
#endif
};

// Creates the QApplication and runs the private slots as tests. The moc output is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestAquariumListPage)
#include "tst_aquarium_list_page.moc"
