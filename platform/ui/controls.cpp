#include "platform/ui/controls.h"

#include "platform/core/convert.h"
#include "platform/ui/errorhandler.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QPointer>
#include <QSignalBlocker>
#include <QValidator>
#include <algorithm>

namespace ui {

namespace {

// The widget that receives the keys and focus events meant for `edit`: an
// editable combo takes them and hands them to its edit directly, past any
// filter on the edit.
QWidget *eventTarget(QLineEdit *edit)
{
    if (auto *combo = qobject_cast<QComboBox *>(edit->parentWidget()))
        if (combo->lineEdit() == edit)
            return combo;
    return edit;
}

bool isTyping(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// ---- leaving a control

class ExitWatcher : public QObject {
public:
    ExitWatcher(QWidget *control, std::function<void()> handler)
        : QObject(control), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut && isLeaving(static_cast<QWidget *>(watched),
                                                           static_cast<QFocusEvent *>(event)->reason()))
            guarded(m_handler);
        return false;
    }

private:
    static bool isLeaving(QWidget *control, Qt::FocusReason reason)
    {
        switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            break;
        default:   // a popup, another window, the menu bar: the control stays current
            return false;
        }
        // A dropped-down list takes the focus into its popup (by code) while the
        // control stays current; so does a focus given to another window.
        if (QApplication::activePopupWidget())
            return false;
        // A window that is closed (hidden, then destroyed with its controls)
        // takes the focus from its control by code: the operator left
        // nothing, and the window's handler must not run on a window that
        // is going away.
        if (!control->window()->isVisible())
            return false;
        QWidget *now = QApplication::focusWidget();
        return !now || now->window() == control->window();
    }

    std::function<void()> m_handler;
};

// ---- typed-text filters

// Letters typed go in as capitals: the key is delivered again with its text
// in upper case, so the edit handles it as usual (selection, maximum length,
// validator, signals). Pasting from the keyboard is upper-cased the same way.
// Text set by code is left alone.
class UpperCaseFilter : public QObject {
public:
    UpperCaseFilter(QLineEdit *edit, QObject *parent) : QObject(parent), m_edit(edit) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_edit || m_edit->isReadOnly())
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Paste)) {
                m_edit->insert(QGuiApplication::clipboard()->text().toUpper());
                return true;
            }
            if (!isTyping(key))
                return false;
            const QString upper = key->text().toUpper();
            if (upper == key->text())
                return false;
            QKeyEvent again(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                            key->nativeVirtualKey(), key->nativeModifiers(), upper,
                            key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(watched, &again);
            return true;
        }
        if (event->type() == QEvent::InputMethod) {
            auto *im = static_cast<QInputMethodEvent *>(event);
            const QString upper = im->commitString().toUpper();
            if (upper == im->commitString())
                return false;
            QInputMethodEvent again(im->preeditString(), im->attributes());
            again.setCommitString(upper, im->replacementStart(), im->replacementLength());
            QCoreApplication::sendEvent(watched, &again);
            return true;
        }
        return false;
    }

private:
    QPointer<QLineEdit> m_edit;
};

class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        for (QChar c : input)
            if (c < u'0' || c > u'9')
                return Invalid;
        return Acceptable;
    }
};

// Pasting from the keyboard keeps the digits of the clipboard's text; the
// validator refuses any other character typed.
class DigitsPasteFilter : public QObject {
public:
    DigitsPasteFilter(QLineEdit *edit, QObject *parent) : QObject(parent), m_edit(edit) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !m_edit || m_edit->isReadOnly())
            return false;
        if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        QString digits;
        for (QChar c : QGuiApplication::clipboard()->text())
            if (c >= u'0' && c <= u'9')
                digits += c;
        m_edit->insert(digits);
        return true;
    }

private:
    QPointer<QLineEdit> m_edit;
};

// ---- combos

// What an edit shows and where its cursor and selection stand, put back
// after the combo underneath changed its entries or its current index.
struct EditState {
    QString text;
    int cursor = 0;
    int selStart = -1;
    int selLength = 0;

    static EditState of(const QLineEdit *edit)
    {
        return {edit->text(), edit->cursorPosition(), edit->selectionStart(), int(edit->selectedText().length())};
    }

    void restore(QLineEdit *edit) const
    {
        if (edit->text() != text)
            edit->setText(text);
        if (selLength > 0) {
            if (cursor == selStart) {   // cursor at the start, anchor at the end
                edit->setCursorPosition(selStart + selLength);
                edit->cursorBackward(true, selLength);
            } else {
                edit->setSelection(selStart, selLength);
            }
        } else {
            edit->setCursorPosition(cursor);
        }
    }
};

// Makes `index` the combo's current entry while leaving its edit exactly as it
// is (text, cursor, selection). Emits nothing: the text the operator sees and
// edits did not change.
void setIndexKeepingText(QComboBox *combo, int index)
{
    QLineEdit *edit = combo->lineEdit();
    if (!edit) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
        return;
    }
    if (combo->currentIndex() == index && edit->text() == combo->itemText(index))
        return;
    const EditState state = EditState::of(edit);
    const QSignalBlocker blockCombo(combo);
    const QSignalBlocker blockEdit(edit);
    combo->setCurrentIndex(index);
    state.restore(edit);
}

int findIgnoringCase(const QComboBox *combo, const QString &text, bool prefix)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        if (prefix ? item.startsWith(text, Qt::CaseInsensitive)
                   : item.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Type-ahead of a pick-list combo. A character typed at the end of the text
// completes it to the first entry that begins with the new text (ignoring
// case), selects that entry and marks the completed part, so the next
// character replaces it. Any other edit keeps the text as edited; the entry
// stays selected only while the text is an entry's.
class PickListFilter : public QObject {
public:
    explicit PickListFilter(QComboBox *combo) : QObject(combo), m_combo(combo)
    {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_combo->lineEdit() && m_combo->lineEdit()->text() == text)
                setIndexKeepingText(m_combo, findIgnoringCase(m_combo, text, false));
        });
        // Filling the list selects nothing: Qt would make the first entry
        // current when an empty combo gets entries, and typing would then
        // go on after that entry's text.
        if (combo->currentIndex() >= 0)
            combo->setCurrentIndex(-1);
        QAbstractItemModel *model = combo->model();
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
            m_indexBefore = m_combo->currentIndex();
            m_textBefore = m_combo->currentText();
        });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
            if (m_indexBefore < 0 && m_combo->currentIndex() >= 0) {
                m_combo->setCurrentIndex(-1);
                if (!m_textBefore.isEmpty())
                    m_combo->setEditText(m_textBefore);
            }
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        QLineEdit *edit = m_combo->lineEdit();
        auto *key = static_cast<QKeyEvent *>(event);
        if (!edit || edit->isReadOnly() || !isTyping(key))
            return false;
        const QString typed = key->text();
        const QString old = edit->text();
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int removed = edit->selectedText().length();
        const QString text = old.left(start) + typed + old.mid(start + removed);
        const int cursor = start + int(typed.length());
        if (cursor != text.length() || text.length() > edit->maxLength())
            return false;
        if (const QValidator *v = edit->validator()) {
            QString copy = text;
            int pos = cursor;
            if (v->validate(copy, pos) == QValidator::Invalid)
                return false;
        }
        const int index = findIgnoringCase(m_combo, text, true);
        if (index < 0)
            return false;   // free text: typed as usual, nothing selected
        m_combo->setCurrentIndex(index);
        if (edit->text() != m_combo->itemText(index))   // the index was current already
            edit->setText(m_combo->itemText(index));
        const int rest = int(edit->text().length()) - cursor;
        edit->end(false);
        if (rest > 0)
            edit->cursorBackward(true, rest);
        return true;
    }

private:
    QComboBox *m_combo;
    int m_indexBefore = -1;
    QString m_textBefore;
};

} // namespace

void onExit(QWidget *control, std::function<void()> handler)
{
    // An editable combo's edit never sees its focus events: the combo does.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        control = eventTarget(edit);
    control->installEventFilter(new ExitWatcher(control, std::move(handler)));
}

void makeUpperCase(QLineEdit *edit)
{
    QWidget *target = eventTarget(edit);
    target->installEventFilter(new UpperCaseFilter(edit, target));
}

void makeDigitsOnly(QLineEdit *edit)
{
    edit->setValidator(new DigitsValidator(edit));
    QWidget *target = eventTarget(edit);
    target->installEventFilter(new DigitsPasteFilter(edit, target));
}

void makePickList(QComboBox *combo)
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);   // the type-ahead below replaces Qt's own completion
    combo->installEventFilter(new PickListFilter(combo));
}

bool entrySelected(const QComboBox *combo)
{
    const int i = combo->currentIndex();
    return i >= 0 && combo->currentText().compare(combo->itemText(i), Qt::CaseInsensitive) == 0;
}

QString selectedEntry(const QComboBox *combo)
{
    return entrySelected(combo) ? combo->itemText(combo->currentIndex()) : QString();
}

QStringList sortedItems(QStringList items)
{
    QCollator collator(core::programLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return items;
}

void replaceItems(QComboBox *combo, const QStringList &items)
{
    QLineEdit *edit = combo->lineEdit();
    const QString text = combo->currentText();
    const QString oldEntry = combo->currentIndex() >= 0 ? combo->itemText(combo->currentIndex()) : QString();
    const bool wasSelected = edit ? entrySelected(combo) : combo->currentIndex() >= 0;
    const EditState state = edit ? EditState::of(edit) : EditState{};
    QAbstractItemView *view = combo->view();
    const bool dropped = view && view->isVisible();
    const QString highlighted = dropped ? view->currentIndex().data().toString() : QString();

    {
        // The entries are rewritten in place, so a dropped-down list stays open.
        const QSignalBlocker blockCombo(combo);
        const QSignalBlocker blockEdit(edit);
        const int old = combo->count();
        const int common = qMin(old, int(items.size()));
        for (int i = 0; i < common; ++i)
            if (combo->itemText(i) != items.at(i))
                combo->setItemText(i, items.at(i));
        if (items.size() > old)
            combo->insertItems(old, items.mid(old));
        else if (items.size() < old)
            combo->model()->removeRows(int(items.size()), old - int(items.size()), combo->rootModelIndex());

        // The same entry when it is still there, else the entry the text names.
        int index = wasSelected ? int(items.indexOf(oldEntry)) : -1;
        if (index < 0)
            index = edit ? findIgnoringCase(combo, text, false) : int(items.indexOf(text));
        combo->setCurrentIndex(index);
        if (edit)
            state.restore(edit);
    }
    if (dropped && !highlighted.isEmpty()) {
        const int row = int(items.indexOf(highlighted));
        if (row >= 0)
            view->setCurrentIndex(combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex()));
    }
}

void fitListWidth(QListWidget *list, int minimum)
{
    // The board is refilled every second, mostly with the same lines:
    // measured again only when they change, and a new minimum (which lays
    // the whole window out again) set only when it differs.
    QString entries;
    for (int i = 0; i < list->count(); ++i)
        entries += list->item(i)->text() + QLatin1Char('\n');
    const QString key = QString::number(minimum) + QLatin1Char('|') + list->font().toString() + QLatin1Char('|') + entries;
    if (list->property("fitListWidth").toString() == key)
        return;
    list->setProperty("fitListWidth", key);
    const int widest = list->count() ? list->sizeHintForColumn(0) : 0;
    const int width = std::max(minimum, widest + 2 * list->frameWidth()
                                            + list->verticalScrollBar()->sizeHint().width() + 2 * list->spacing());
    if (list->minimumWidth() != width)
        list->setMinimumWidth(width);
}

} // namespace ui
