/*
 * Builds the ordered list of texts a button's action field offers in a given window. Key-only
 * windows get a keypad list and return early: digits with point and minus, OK unless the window is
 * the full system keyboard, then Cancel, Back and Clear, and for the full keyboard also Enter,
 * Caps Lock, letters, punctuation and the pinyin switch. Other windows list their screens, their
 * non-system subwindows and the system functions they are offered, then message keys and a full
 * key set.
 */
#include "props/button_actions.h"

#include "model/params/button_functions.h"
#include "model/project/system_windows.h"
#include "model/tree/window_names.h"

namespace qv {
namespace {

namespace key = buttonfn::key;
// These keys follow the digits in both lists.
constexpr std::string_view kDigitTailKeys[] = {key::Point, key::Minus};

// Collects texts in call order; duplicates are kept as added.
class ActionList {
public:
    void add(std::string_view text) { list.emplace_back(text); }
    void key(std::string_view name) { list.push_back(buttonfn::keyFunctionText(name)); }
    void letters()
    {
        // The view points at the loop variable, so it is valid only for the call that receives it.
        for (char c = 'A'; c <= 'Z'; ++c)
            key(std::string_view(&c, 1));
    }
    void digits()
    {
        for (char c = '0'; c <= '9'; ++c)
            key(std::string_view(&c, 1));
    }
    std::vector<std::string> list;
};

} // namespace

std::vector<std::string> ButtonActionsFor(std::string_view windowTitle, const std::vector<std::string>& screens,
                                          const std::vector<std::string>& subWindows)
{
    ActionList a;
    if (syswin::inGroup(syswin::kKeyOnlyWindows, windowTitle)) {
        const bool fullKeyboard = windowTitle == syswin::SystemKeyboard;
        a.digits();
        for (std::string_view k : kDigitTailKeys)
            a.key(k);
        // OK goes only to key-only windows other than the full keyboard, between the digit keys
        // and Cancel.
        if (!fullKeyboard)
            a.key(key::Ok);
        for (std::string_view k : {key::Cancel, key::Back, key::Clear})
            a.key(k);
        if (fullKeyboard) {
            a.key(key::Enter);
            a.key(key::CapsLock);
            a.letters();
            for (std::string_view k : buttonfn::kPunctuationKeys)
                a.key(k);
            a.key(key::PinyinSwitch);
        }
        return a.list;
    }
    for (const std::string& s : screens)
        a.add(s);
    for (const std::string& s : subWindows)
        if (!isSystemSubWindow(s))
            a.add(s);
    const bool settingsScreen = windowTitle == syswin::SystemSettings;
    // Functions marked for the settings screen are added only when the title is exactly the
    // settings window's.
    for (const buttonfn::SystemFunction& f : buttonfn::kSystemFunctions)
        if (f.offer == buttonfn::Offer::Everywhere || (settingsScreen && f.offer == buttonfn::Offer::SettingsScreen))
            a.add(f.text);
    if (syswin::inGroup(syswin::kMessageWindows, windowTitle)) {
        // Question windows get OK before Cancel; other message windows get only Cancel here.
        if (syswin::inGroup(syswin::kQuestionWindows, windowTitle))
            a.key(key::Ok);
        a.key(key::Cancel);
    }
    a.key(key::Enter);
    a.key(key::CapsLock);
    a.letters();
    for (std::string_view k : buttonfn::kPunctuationKeys)
        a.key(k);
    a.digits();
    for (std::string_view k : kDigitTailKeys)
        a.key(k);
    a.key(key::Back);
    a.key(key::Clear);
    // A title ending in the subwindow extension gets Cancel last.
    if (windowTitle.ends_with(kSubWindowExtension))
        a.key(key::Cancel);
    return a.list;
}

} // namespace qv
