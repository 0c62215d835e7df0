// Counts the paints Qt delivers to a widget and the widgets inside it while the object lives:
// what reaches the screen, for the tests on the Qt host.
#pragma once
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

class QtPaintCounter : public QObject {
public:
    explicit QtPaintCounter(QWidget* watched) : m_watched(watched) {
        qApp->installEventFilter(this);
    }
    ~QtPaintCounter() override { qApp->removeEventFilter(this); }
    QtPaintCounter(const QtPaintCounter&) = delete;
    QtPaintCounter& operator=(const QtPaintCounter&) = delete;
    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(receiver);
        if (e->type() == QEvent::Paint && w != nullptr &&
            (w == m_watched || m_watched->isAncestorOf(w)))
            ++m_count;
        return false;
    }

private:
    QWidget* m_watched;
    int m_count = 0;
};
