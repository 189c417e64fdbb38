#pragma once
// The maker's data shown on the start page, the help page and the imprint. These are neutral
// placeholders (reserved example domains, the telephone range the German regulator keeps for
// fiction); the maker fills in the real values here and nowhere else.

#include <QString>
#include <QStringList>

namespace qm::maker {

inline const QString kWebsite = QStringLiteral("https://www.example.com/");

// One line per product range, shown as bullets under "Unsere Produkte".
inline const QStringList kProductRanges {
    QStringLiteral("Fotometer R512 und R513"),
    QStringLiteral("Wassertests für Süßwasseraquarien"),
    QStringLiteral("Wassertests für Meerwasseraquarien"),
    QStringLiteral("Zubehör und Nachfüllpackungen"),
};

struct Contact {
    QString nameLine;
    QStringList address; // line of business, street and number, postal code and town
    QString phone; // international form with blanks between the groups
    QString mail;
};

inline const Contact kContacts[2] {
    { QStringLiteral("Dr. Erika Mustermann"),
        { QStringLiteral("Wasseranalytik und Fotometer"), QStringLiteral("Musterstraße 1"),
            QStringLiteral("12345 Musterstadt") },
        QStringLiteral("+49 30 23125 001"), QStringLiteral("kontakt@example.com") },
    { QStringLiteral("Max Mustermann"),
        { QStringLiteral("Labor und Wassertests"), QStringLiteral("Laborweg 2"), QStringLiteral("12345 Musterstadt") },
        QStringLiteral("+49 30 23125 002"), QStringLiteral("labor@example.com") },
};

// The address at the end of the help page's first section (plain text there).
inline const QString kHelpMail = QStringLiteral("kontakt@example.com");

// The imprint block, one item per line; an empty string is an empty line.
inline const QStringList kImprintLines {
    QStringLiteral("Einzelunternehmen"),
    QStringLiteral("Dr. Erika Mustermann"),
    QStringLiteral("Inhaber: Erika Mustermann"),
    QStringLiteral("Musterstraße 1, 12345 Musterstadt"),
    QStringLiteral("Labor: Laborweg 2, 12345 Musterstadt"),
    QStringLiteral("Deutschland"),
    QString(),
    QStringLiteral("Telefonnummer: +49 30 23125 000"),
    QStringLiteral("E-Mail-Adresse: kontakt@example.com"),
    QString(),
    QStringLiteral("Kleinunternehmer im Sinne von § 19 UStG, keine Umsatzsteuer ausgewiesen"),
    QStringLiteral("UID DE000000000"),
    QString(),
    QStringLiteral("In Deutschland UID DE000000000"),
    QString(),
};

} // namespace qm::maker
