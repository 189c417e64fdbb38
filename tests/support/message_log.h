#pragma once
// Collects the Qt messages logged while it lives instead of printing them, so that a test can
// check what was said and at which level. One at a time. Messages may come from any thread
// (the chart page writes its dump of the history from a worker).

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QtGlobal>

namespace qm {

class MessageLog {
public:
    struct Message {
        QtMsgType type;
        QString text;
    };

    MessageLog()
    {
        {
            QMutexLocker lock(&s_mutex);
            s_messages.clear();
        }
        m_previous = qInstallMessageHandler(&MessageLog::collect);
    }
    ~MessageLog() { qInstallMessageHandler(m_previous); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    QList<Message> messages() const
    {
        QMutexLocker lock(&s_mutex);
        return s_messages;
    }

    // How many messages of this level contain `part`.
    int count(QtMsgType type, const QString& part) const
    {
        int n = 0;
        for (const Message& message : messages()) {
            n += message.type == type && message.text.contains(part) ? 1 : 0;
        }
        return n;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker lock(&s_mutex);
        s_messages.append({ type, text });
    }

    static inline QMutex s_mutex;
    static inline QList<Message> s_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace qm
