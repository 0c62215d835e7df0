// What Qt says on its message channel (warnings such as a painter that could not begin) while
// the object lives; for the tests on the Qt host.
#pragma once
#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

class QtWarnings {
public:
    QtWarnings() : m_previous(qInstallMessageHandler(&Record)) { Seen().clear(); }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;
    const std::vector<std::string>& Messages() const { return Seen(); }

private:
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }
    static void Record(QtMsgType, const QMessageLogContext&, const QString& text) {
        Seen().push_back(text.toStdString());
    }
    QtMessageHandler m_previous;
};
