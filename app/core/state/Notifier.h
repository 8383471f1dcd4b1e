#pragma once

#include <QObject>

namespace vexlo {

// Base of every piece of shared state held by the ProviderContainer.
// A notifier owns one immutable state value and replaces it with setState(); the concrete
// class declares `Q_PROPERTY(FooState state READ state NOTIFY stateChanged)`.
// Timers must be children of the notifier: dispose() stops them before the object goes away.
class Notifier : public QObject {
    Q_OBJECT
public:
    explicit Notifier(QObject *parent = nullptr);

    // Called by the container when the notifier leaves it. After this, no timer of the
    // notifier fires and no continuation may touch its state (see isDisposed()).
    void dispose();
    bool isDisposed() const { return m_disposed; }

signals:
    void stateChanged();
    void disposed();

protected:
    // Hook for subclasses that hold resources other than child timers.
    virtual void onDispose() {}

private:
    bool m_disposed = false;
};

// A notifier holding a state value of type S, replaced as a whole on every change.
template <class S>
class StateNotifier : public Notifier {
public:
    explicit StateNotifier(S initial = {}, QObject *parent = nullptr)
        : Notifier(parent), m_state(std::move(initial)) {}

    const S &state() const { return m_state; }

protected:
    void setState(S next)
    {
        if (isDisposed())
            return;
        m_state = std::move(next);
        emit stateChanged();
    }

private:
    S m_state;
};

} // namespace vexlo
