/*
 * Shows the form for a new or existing aquarium, keeps the net volume in step with the typed
 * measures and turns the input into a record. The constructor lays out the widgets, fills them
 * from the existing record and last takes a snapshot in m_opened, against which hasChanges
 * compares. save checks the input, has AquariumBook store the record and waits for the flag and
 * the date; cancel asks before changes are lost. Both end in finish, which closes the page and
 * reports the result. m_saving and m_closed keep these ways out from overlapping.
 */
#include "ui/screens/aquarium_form_page.h"

#include "core/aquarium_record.h"
#include "core/clock.h"
#include "core/duengekapseln_reminder.h"
#include "core/net_volume.h"
#include "core/preference_keys.h"
#include "platform/file_dialogs.h"
#include "storage/aquarium_book.h"
#include "storage/aquarium_store.h"
#include "storage/preference_store.h"
#include "ui/app_context.h"
#include "ui/screens/aquarium_picture_area.h"
#include "ui/theme.h"
#include "ui/when_finished.h"
#include "ui/widgets/accessible_value.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/notice.h"
#include "ui/widgets/optional_date_field.h"
#include "ui/widgets/page_frame.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/picture_decoding.h"
#include "ui/widgets/scroll_column.h"
#include "ui/widgets/text_label.h"
#include "ui/widgets/toggle_switch.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtDebug>

#include <cmath>

namespace qm {

namespace {

constexpr int kFieldGap = 16;
constexpr double kPictureShareOfHeight = 0.4;

// Null both for a new aquarium and for a record lacking the field, so that the constructor needs
// no separate path for the two. The pointer leads into the record and must not outlive it.
const Value* fieldOf(const std::optional<Value>& record, QLatin1String field)
{
    return record ? record->find(field) : nullptr;
}

// A stored measure as the field shows it: the shortest digits that read back as the same number,
// whole numbers with ".0" (120 as "120.0"). Plain digits, never an exponent, so that the field's
// own filter accepts what it shows.
QString measureText(double value)
{
    // NaN and infinity have no digits the field could take; the field stays empty instead.
    if (!std::isfinite(value)) {
        return {};
    }
    // 54.5 gives "54.5" and stays so; 120 gives "120" and gets its ".0" below.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

// The water type of a record: a truth value as it is; a text (a restore may bring one) by
// whether it names fresh water; anything else counts as fresh water.
bool readSuesswasser(const Value* stored)
{
    if (stored && stored->isBool()) {
        return stored->toBool();
    }
    // "Süßwasser" becomes "süßwasser", which contains "süß": fresh water. "Meerwasser" does not:
    // sea water.
    if (stored && stored->isText()) {
        return stored->toText().toLower().contains(QStringLiteral("süß"));
    }
    return true;
}

QPushButton* bottomButton(const QString& text, QWidget* parent)
{
    QPushButton* button = makeElevatedButton(text, parent);
    button->setMinimumHeight(44);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

// The order is a contract: m_measures is filled in it, and the constructor's list of record
// fields, updateNetVolume, buildRecord and save all pick the fields by position. Moving a label
// means changing each of them too.
const QStringList& AquariumFormPage::measureLabels()
{
    static const QStringList labels = {
        QStringLiteral("Breite in cm"),
        QStringLiteral("Höhe in cm"),
        QStringLiteral("Tiefe in cm"),
        QStringLiteral("Glasstärke in mm"),
        QStringLiteral("Abstand Wasser - Obere Glaskante in cm"),
        QStringLiteral("Abzug Hardscape in L"),
    };
    return labels;
}

AquariumFormPage::AquariumFormPage(
    AppContext& context, std::optional<Value> existingData, std::optional<int> index, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_existing(std::move(existingData))
    , m_index(index)
{
    const Theme& theme = quellmolchTheme;
    setAccessibleName(title());
    // Leaving by the back arrow or Escape may be refused (changes to keep): the page decides.
    const PageFrame frame = makePageFrame(this, QMargins(16, 8, 16, 16), BackCloses::Nothing);
    frame.bar->setTitle(title());
    connect(frame.bar, &AppBar::backRequested, this, &AquariumFormPage::cancel);
    // makePageFrame has already given the page its layout; the picture row and the button strip
    // are added to that one.
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());

    // The picture stays in place while the form below it scrolls.
    auto* pictureRow = new QVBoxLayout;
    pictureRow->setContentsMargins(16, 8, 16, 8);
    m_picture = new AquariumPictureArea(this);
    connect(m_picture, &AquariumPictureArea::clicked, this, &AquariumFormPage::pickPicture);
    pictureRow->addWidget(m_picture);
    // Inserted at the scroll area's own index, the row lands directly above it and outside what
    // scrolls.
    layout->insertLayout(layout->indexOf(frame.scroll), pictureRow);

    ScrollColumn* scroll = frame.scroll;
    QVBoxLayout* column = scroll->column();
    QWidget* content = scroll->content();

    m_nameController = addField(QStringLiteral("Name"), content, column);

    auto* waterRow = new QHBoxLayout;
    m_waterType = makeTextLabel(QString(), theme.bodyLargePx, QFont::Bold, QColor(), content);
    m_waterType->setObjectName(QStringLiteral("wasserart"));
    m_switch = new ToggleSwitch(content);
    m_switch->setAccessibleName(QStringLiteral("Süßwasser"));
    m_switch->setOnColor(quellmolchTheme.switchOn);
    connect(m_switch, &ToggleSwitch::toggled, this, &AquariumFormPage::setSuesswasser);
    waterRow->addWidget(m_waterType, 1);
    waterRow->addWidget(m_switch);
    column->addLayout(waterRow);
    column->addSpacing(kFieldGap);

    for (const QString& label : measureLabels()) {
        QLineEdit* field = addField(label, content, column);
        // The hints only steer on-screen keyboards; a real keyboard or the clipboard can still
        // bring any text, hence the check below.
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
        // The whole new text after each edit: one that is no longer digits with at most one
        // separator empties the field.
        connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
            // textEdited comes from the user's edits only, so clear() does not call this handler
            // again. It does emit textChanged, which brings the net volume up to date.
            if (!NetVolume::acceptsMeasureText(text)) {
                field->clear();
            }
        });
        m_measures << field;
    }

    column->addWidget(
        makeTextLabel(QStringLiteral("Letzte Düngekapseln"), theme.bodyPx, QFont::Normal, theme.fieldLabel, content));
    column->addSpacing(4);
    m_datum = new OptionalDateField(QStringLiteral("Letzte Düngekapseln"), m_context.clock.now().date(), content);
    // Once the user has touched the date, an empty field is meant as such, and save may remove the
    // stored one.
    connect(m_datum, &OptionalDateField::dateEdited, this, [this] { m_datumMayBeRemoved = true; });
    column->addWidget(m_datum);
    column->addSpacing(kFieldGap + 8);

    m_volumeLabel = makeTextLabel(QString(), theme.bodyLargePx, QFont::Bold, QColor(), content);
    m_volumeLabel->setObjectName(QStringLiteral("nettoVolumen"));
    m_volumeLabel->setAccessibleName(QStringLiteral("Netto-Volumen"));
    column->addWidget(m_volumeLabel);
    column->addStretch(1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("formButtons"));
    bottom->setAttribute(Qt::WA_StyledBackground);
    // The selector with the object name keeps the line to the strip itself; a bare rule would give
    // the buttons inside it a border as well.
    bottom->setStyleSheet(QStringLiteral("#formButtons { border-top: 1px solid %1; }").arg(cssColor(theme.divider)));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(16, 8, 16, 8);
    buttons->setSpacing(16);
    m_saveButton = bottomButton(QStringLiteral("Speichern"), bottom);
    connect(m_saveButton, &QPushButton::clicked, this, &AquariumFormPage::save);
    QPushButton* cancelButton = bottomButton(QStringLiteral("Abbrechen"), bottom);
    cancelButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %3; } QPushButton:hover { background-color: %2; }")
            .arg(cssColor(quellmolchTheme.divider), cssColor(quellmolchTheme.divider.darker(108)),
                cssColor(quellmolchTheme.onSurface)));
    connect(cancelButton, &QPushButton::clicked, this, &AquariumFormPage::cancel);
    buttons->addWidget(m_saveButton, 1);
    buttons->addWidget(cancelButton, 1);
    layout->addWidget(bottom);

    // The state as the user left it, or as a new aquarium starts.
    if (const Value* name = fieldOf(m_existing, AquariumRecord::kName)) {
        m_nameController->setText(AquariumRecord::shownName(name->toText()));
    }
    // Same order as measureLabels, since the index leads to the field.
    const QList<QLatin1String> fields = { AquariumRecord::kWidth, AquariumRecord::kHeight, AquariumRecord::kDepth,
        AquariumRecord::kGlassThickness, AquariumRecord::kWaterlineGap, AquariumRecord::kHardscape };
    for (int i = 0; i < fields.size(); ++i) {
        // A value that is missing or not a number leaves its field empty, and save then insists on
        // it if it is one of the first three.
        if (const Value* number = fieldOf(m_existing, fields[i]); number && number->isNumber()) {
            m_measures[i]->setText(measureText(number->toDouble()));
        }
    }
    // Called for a new aquarium too, because this is what first writes the label's text and
    // colour.
    setSuesswasser(m_existing ? readSuesswasser(m_existing->find(AquariumRecord::kFreshwater)) : true);
    if (const Value* image = fieldOf(m_existing, AquariumRecord::kImageBytes); image && image->isBytes()) {
        m_pictureBytes = image->toBytes();
        m_picture->setPictureBytes(m_pictureBytes);
    }
    // The fertiliser date is not part of the record: it lies in the preferences under the
    // aquarium's id, so a record without an id shows none.
    if (const Value* id = fieldOf(m_existing, AquariumRecord::kId)) {
        const QString stored = prefkeys::duengekapselnDatum(m_context.prefs, AquariumRecord::fieldText(id));
        const std::optional<QDate> date = readCapsuleDate(stored);
        m_datum->setDate(date);
        // Set after setDate, so that this value holds whatever the field reports while being
        // filled. A stored text that gave no date leaves it false.
        m_datumMayBeRemoved = date.has_value();
    }

    // The fields were filled before the connections below exist, so the volume is worked out once
    // here instead of after each field.
    updateNetVolume();
    for (QLineEdit* field : QList<QLineEdit*> { m_nameController } + m_measures) {
        connect(field, &QLineEdit::textChanged, this, &AquariumFormPage::updateNetVolume);
    }
    // Must stay the last step: anything filled in after the snapshot would count as a change by
    // the user, and cancel would ask about it.
    m_opened = currentInput();
}

// The net volume is left out because it follows from the measures.
AquariumFormPage::Input AquariumFormPage::currentInput() const
{
    Input input { m_nameController->text(), {}, m_suesswasser, m_pictureBytes, m_datum->date() };
    for (const QLineEdit* field : m_measures) {
        input.measures << field->text();
    }
    return input;
}

bool AquariumFormPage::hasChanges() const
{
    // Texts are compared, not numbers: a stored 120 opens as "120.0", and typing "120" over it
    // counts as a change.
    return currentInput() != m_opened;
}

// The index decides, not the record: data handed over without a position still gets the heading
// for a new aquarium.
QString AquariumFormPage::title() const
{
    return m_index ? QStringLiteral("Aquarium bearbeiten") : QStringLiteral("Neues Aquarium anlegen");
}

QLineEdit* AquariumFormPage::addField(const QString& label, QWidget* parent, QVBoxLayout* column)
{
    const Theme& theme = quellmolchTheme;
    QLabel* caption = makeTextLabel(label, theme.bodyPx, QFont::Normal, theme.fieldLabel, parent);
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(label);
    caption->setBuddy(field);
    column->addWidget(caption);
    column->addSpacing(4);
    column->addWidget(field);
    column->addSpacing(kFieldGap);
    return field;
}

// Reached from the switch and from the constructor alike; brings the flag, the switch, the label
// and the spoken description to the same state.
void AquariumFormPage::setSuesswasser(bool suesswasser)
{
    m_suesswasser = suesswasser;
    // When the switch itself was the cause it already agrees, and it is not set a second time.
    if (m_switch->isChecked() != suesswasser) {
        m_switch->setChecked(suesswasser);
    }
    m_waterType->setText(suesswasser ? QStringLiteral("Süßwasser") : QStringLiteral("Meerwasser"));
    m_waterType->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(cssColor(suesswasser ? quellmolchTheme.switchOn : quellmolchTheme.destructive)));
    m_switch->setAccessibleDescription(m_waterType->text());
}

// Passes on the raw texts, so empty or half-typed fields are left to NetVolume. The result is kept
// in m_netVolume, which buildRecord stores without calculating again.
void AquariumFormPage::updateNetVolume()
{
    m_netVolume = NetVolume::netVolume(m_measures[0]->text(), m_measures[1]->text(), m_measures[2]->text(),
        m_measures[3]->text(), m_measures[4]->text(), m_measures[5]->text());
    showValue(
        m_volumeLabel, QStringLiteral("Netto-Volumen: ") + NetVolume::formatNumber(m_netVolume) + QStringLiteral(" L"));
}

// Each early return leaves the earlier picture as it was; the new one replaces it only after it
// has been read completely and decoded.
void AquariumFormPage::pickPicture()
{
    const std::optional<QString> path = m_context.fileDialogs.pickImage(this);
    if (!path) {
        return;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Fehler beim Bild auswählen: " + file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before an error, so a half-read file shows only here.
    if (file.error() != QFileDevice::NoError) {
        qDebug().noquote() << "Fehler beim Bild auswählen: " + file.errorString();
        return;
    }
    if (bytes.isEmpty()) {
        // An empty file would read back as an aquarium without a picture.
        qDebug().noquote() << "Fehler beim Bild auswählen: Die Datei " + *path + QStringLiteral(" ist leer.");
        return;
    }
    // Stored unreadable, the bytes would leave the aquarium without a picture on its card while
    // the earlier one is gone.
    const QImage image = decodePicture(bytes);
    if (image.isNull()) {
        qDebug().noquote() << "Fehler beim Bild auswählen: kein lesbares Bild:" << *path;
        Notice::show(this, QStringLiteral("Die Datei ist kein lesbares Bild."));
        return;
    }
    // The file's own bytes are what gets stored; the decoded image goes to the picture area so
    // that it need not decode them again.
    m_pictureBytes = bytes;
    m_picture->setPictureImage(image);
}

// Expects checked input: save passes a name that is not empty and three measures that were
// readable.
Value AquariumFormPage::buildRecord(const QString& name, double breite, double hoehe, double tiefe) const
{
    const Value* existingId = fieldOf(m_existing, AquariumRecord::kId);
    // The last three measures may be left empty or unreadable and are then stored as 0.
    const auto optional
        = [this](int field) { return NetVolume::readFieldNumber(m_measures[field]->text()).value_or(0); };
    // Starts from an empty map, so the record holds just the fields set below.
    Value record = Value::fromMap({});
    // An edited aquarium keeps its id, under which its fertiliser date is found; a new id is made
    // only when there is none.
    record.set(AquariumRecord::kId, existingId ? *existingId : Value::fromText(AquariumRecord::newAquariumId()));
    record.set(AquariumRecord::kName, Value::fromText(name));
    record.set(AquariumRecord::kWidth, Value::fromDouble(breite));
    record.set(AquariumRecord::kHeight, Value::fromDouble(hoehe));
    record.set(AquariumRecord::kDepth, Value::fromDouble(tiefe));
    record.set(AquariumRecord::kGlassThickness, Value::fromDouble(optional(3)));
    record.set(AquariumRecord::kWaterlineGap, Value::fromDouble(optional(4)));
    record.set(AquariumRecord::kHardscape, Value::fromDouble(optional(5)));
    record.set(AquariumRecord::kNetVolume, Value::fromDouble(m_netVolume));
    record.set(
        AquariumRecord::kImageBytes, m_pictureBytes.isEmpty() ? Value::null() : Value::fromBytes(m_pictureBytes));
    record.set(AquariumRecord::kFreshwater, Value::fromBool(m_suesswasser));
    return record;
}

// Works in two stages: the record is stored first, and its failure keeps the page open. The flag
// and the date follow, and their failure is only reported, since the record is already in place.
void AquariumFormPage::save()
{
    if (m_saving || m_closed) {
        return; // a second click while the flag is being written would save the aquarium twice
    }
    const QString name = AquariumRecord::storedName(m_nameController->text());
    const std::optional<double> breite = NetVolume::readFieldNumber(m_measures[0]->text());
    const std::optional<double> hoehe = NetVolume::readFieldNumber(m_measures[1]->text());
    const std::optional<double> tiefe = NetVolume::readFieldNumber(m_measures[2]->text());
    // The name is tested in its stored form, so one of which storedName leaves nothing counts as
    // missing.
    if (name.isEmpty() || !breite || !hoehe || !tiefe) {
        ModalDialog::showInfo(this, QStringLiteral("Fehlende Angaben"),
            QStringLiteral("Bitte gib einen Namen sowie gültige Werte für Breite, Höhe und Tiefe ein."));
        return;
    }
    const Value record = buildRecord(name, *breite, *hoehe, *tiefe);
    const Result<std::shared_ptr<AquariumStore>> store = m_context.aquariumStore();
    // If the store could not be opened, the book gets a null pointer together with the reason.
    AquariumBook book(store ? *store : nullptr, store ? QString() : store.error(), m_context.prefs);
    const AquariumBook::Saved saved
        = book.save({ record, m_index, m_suesswasser, m_datum->date(), m_datumMayBeRemoved });
    // m_saving is still false here, so after the notice the user can try again or cancel.
    if (!saved.record) {
        // A full disk must not cost what the user typed: the page stays open until it is stored.
        qWarning().noquote() << "Aquarium nicht gespeichert:" << saved.record.error();
        Notice::show(this, QStringLiteral("Fehler: ") + saved.record.error());
        return;
    }

    // From here on neither save nor cancel does anything until the callback closes the page. The
    // flag is never reset, because both outcomes end in finish.
    m_saving = true;
    m_saveButton->setEnabled(false);
    // The record is captured by value, since the callback may run after save has returned.
    whenFinished(saved.details, this, [this, record](const Status& status) {
        if (!status.ok()) {
            // The record itself is saved; only the flag or the date is missing.
            qWarning().noquote() << "Wasserart oder Düngedatum nicht gespeichert:" << status.error();
            Notice::show(this, QStringLiteral("Fehler: ") + status.error());
        }
        finish(record);
    });
}

void AquariumFormPage::cancel()
{
    // While the details are being written the record is already stored; leaving now would report
    // no result for it.
    if (m_closed || m_saving) {
        return;
    }
    if (hasChanges()) {
        // Throwing typed input away cannot be undone: "Nein" has the focus.
        QPointer<AquariumFormPage> self(this);
        const bool discard = ModalDialog::confirmDiscard(this);
        // The page may have been destroyed while the question was open, so self is tested before
        // any member is used again.
        if (!self || !discard) {
            return;
        }
    }
    finish(std::nullopt);
}

// Common end of save and cancel; std::nullopt stands for leaving without a result.
void AquariumFormPage::finish(std::optional<Value> record)
{
    if (m_closed) {
        return;
    }
    // Set before closing and emitting, so that a slot or the page stack calling back into the page
    // finds it closed and finished is not emitted twice.
    m_closed = true;
    PageStack::close(this);
    emit finished(record);
}

void AquariumFormPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The picture stays put while the form scrolls; on a low window it must leave the form room.
    m_picture->setHeightLimit(static_cast<int>(height() * kPictureShareOfHeight));
}

void AquariumFormPage::mousePressEvent(QMouseEvent* event)
{
    // A click beside the fields ends typing, as a tap outside does on a touch screen.
    if (QWidget* focused = focusWidget()) {
        focused->clearFocus();
    }
    QWidget::mousePressEvent(event);
}

} // namespace qm
