#include "ui/worksheet/background_run.h"

#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWindow>
#include <QWidget>

#include "analysis/run_analysis.h"

namespace peltaro {

namespace {

// Drops every event of the user's input while it is armed, whichever object it is meant for.
// With an interruption, the Esc key asks for it and the clicks on its button reach the button.
class InputGuard final : public QObject {
public:
    explicit InputGuard(const RunInterruption& interruption) : interruption_(interruption)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputGuard() override { QCoreApplication::instance()->removeEventFilter(this); }

    void Arm(bool armed)
    {
        armed_ = armed;
        if (armed)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!armed_)
            return false;
        if (interruption_.request && Interrupts(watched, event))
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Accepted: no shortcut or mnemonic fires; the key itself is dropped below.
            event->accept();
            return true;
        case QEvent::KeyPress:
            if (interruption_.request && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                interruption_.request();
            return true;
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

private:
    // A press, release or double click of the left button on the interruption's button, as the
    // window receives it or as it is passed on to the button.
    bool Interrupts(QObject* watched, QEvent* event) const
    {
        const QEvent::Type type = event->type();
        QWidget* button = interruption_.button;
        if (button == nullptr || !button->isVisible()
            || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
                && type != QEvent::MouseButtonDblClick))
            return false;
        if (watched == button)
            return true;
        const QWidget* window = button->window();
        if (!watched->isWindowType() || watched != static_cast<QObject*>(window->windowHandle()))
            return false;
        const QPointF where = static_cast<QMouseEvent*>(event)->position();
        return button->rect().contains(button->mapFrom(window, where.toPoint()));
    }

    bool armed_ = false;
    const RunInterruption& interruption_;
};

InputGuard* activeGuard = nullptr;  // the guard of the run in progress (window thread only)

}  // namespace

BackgroundRun::BackgroundRun(RunInterruption interruption)
    : interruption_(std::move(interruption))
{
}

void BackgroundRun::Run(const ComputeRequest& request, RunHost& host)
{
    InputGuard guard(interruption_);
    activeGuard = &guard;
    guard.Arm(true);

    std::atomic<bool> done{false};
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            // The window program runs one analysis at a time: its limit searches may use
            // every core.
            RunAnalysis(request, host, kSearchesOnAllCores);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The loop paints and serves the run's calls. Should something end every loop of the thread
    // (a request to quit), events are still processed until the run is over, since the run may
    // be waiting for one of its calls.
    while (!done) {
        loop.exec();
        if (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    worker.join();

    guard.Arm(false);
    activeGuard = nullptr;
    if (failure)
        std::rethrow_exception(failure);
}

void OnWindowThread(const std::function<void()>& call)
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (QThread::currentThread() == application->thread()) {
        call();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        application,
        [&] {
            if (activeGuard)
                activeGuard->Arm(false);
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
            if (activeGuard)
                activeGuard->Arm(true);
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace peltaro
