/*
 * Wraps Qt's event delivery in a try block, so that what a handler throws ends as one critical log
 * line naming the receiver's class and the event's number.
 */
#include "ui/quellmolch_application.h"

#include <QtDebug>

#include <exception>

namespace qm {

QuellmolchApplication::QuellmolchApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{ }

bool QuellmolchApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCritical().noquote() << "Ausnahme bei der Ereignisbehandlung (" << receiver->metaObject()->className()
                              << ", Ereignis" << int(event->type()) << "):" << QString::fromLocal8Bit(e.what());
    } catch (...) {
        qCritical().noquote() << "Unbekannte Ausnahme bei der Ereignisbehandlung ("
                              << receiver->metaObject()->className() << ", Ereignis" << int(event->type()) << ")";
    }
    // After an exception the event counts as not handled, and the event loop goes on.
    return false;
}

} // namespace qm
