// The worksheet's note field: a plain text field of at most 250 characters that counts its lines
// as it displays them and grows from its collapsed to its expanded height over the controls
// below it. The worksheet decides when it grows; the field tells when it gains or loses the
// focus and when a key is released in it.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace peltaro {

class NoteField final : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int MaxLength = 250;  // characters, line breaks included
    static constexpr int CollapsedHeight = 25;
    static constexpr int ExpandedHeight = 70;

    explicit NoteField(QWidget* parent = nullptr);

    // The lines as the field displays them: wrapped lines count one by one, an empty last line
    // after a final line break does not count.
    QStringList DisplayedLines() const;

    // Sets the height; the top edge stays, and the field lies over its neighbours.
    void Expand() { SetHeight(ExpandedHeight); }
    void Collapse() { SetHeight(CollapsedHeight); }
    // The two heights grow with the worksheet at a large desktop font (by `factor`).
    void SetHeightScale(qreal factor) { heightScale_ = factor; }

signals:
    // The focus arrived or left by the user's doing: not by a switch of windows (a message box,
    // another program) or a pop-up menu, which leave the field as it is.
    void entered();
    void exited();
    void keyReleased(QKeyEvent* event);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void SetHeight(int height);
    void LimitLength(int position, int charsAdded);

    bool limiting_ = false;
    qreal heightScale_ = 1.0;
};

}  // namespace peltaro
