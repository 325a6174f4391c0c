#pragma once
// A project of 24 windows (20 screens, 4 sub-windows, every fourth one closed) whose number
// controls bind each of 24 user variables, the first system variable and nothing; and the
// names every control is bound to once the project is opened again.
#include "model/vars/system_vars.h"
#include "tests/config/manager_fixture.h"

#include <map>

namespace qv::test {

class VarCommitTest : public VarProjectTest {
protected:
    static constexpr int kWindows = 24;
    static constexpr int kUserVars = 24;

    // Window file name and whether it is a sub-window.
    static std::string windowName(int w)
    {
        return w == 0 ? "win0.drw" : "w" + std::to_string(w) + (w >= 20 ? ".dlg" : ".drw");
    }

    void SetUp() override
    {
        for (int v = 0; v < kUserVars; ++v)
            table().AppendRow(std::to_string(28 + 4 * v), "unsigned char", "v" + std::to_string(v), "0", "");
        ASSERT_TRUE(app->ProjectDoc()->DoFileSave());
        for (int w = 0; w < kWindows; ++w) {
            const std::string name = windowName(w);
            CDrawDoc* doc = w == 0 ? app->FindWindowDocByFileName(name) : addWindow(name, name.ends_with(".dlg"));
            ASSERT_NE(doc, nullptr) << name;
            for (int v = 0; v < kUserVars; ++v)
                doc->AddObject(numberBoundTo(kSystemVarCount + v, Rect{10 + 20 * v, 10, 28 + 20 * v, 30}));
            doc->AddObject(numberBoundTo(0));
            doc->AddObject(numberBoundTo(-1));
            ASSERT_TRUE(doc->DoFileSave());
            if (w % 4 == 3)
                (void)app->m_pWindowTemplate->CloseDocument(doc); // the template's own document
        }
    }

    // Window name -> the variable name of each control in object order ("" when unbound).
    using Bindings = std::map<std::string, std::vector<std::string>>;

    static std::string nameOfRow(const HmiVarTable& t, std::int32_t row)
    {
        return row >= 0 && static_cast<std::size_t>(row) < t.size() ? t.name[static_cast<std::size_t>(row)] : "";
    }

    // The bindings of the open project's windows (a closed one as its file holds it).
    Bindings bindings()
    {
        Bindings out;
        const HmiVarTable& t = table();
        for (int w = 0; w < kWindows; ++w) {
            std::unique_ptr<CDrawDoc> closed;
            CDrawDoc* doc = app->FindWindowDocByFileName(windowName(w));
            if (!doc)
                doc = (closed = load(folder / "window" / windowName(w))).get();
            auto& names = out[windowName(w)];
            for (const auto& obj : doc->m_objects)
                names.push_back(nameOfRow(t, boundRow(*obj)));
        }
        return out;
    }

    // The row numbers a window file holds, as stored.
    std::vector<std::int32_t> storedRows(const std::string& window)
    {
        std::vector<std::int32_t> rows;
        const auto doc = load(folder / "window" / window);
        for (const auto& obj : doc->m_objects)
            rows.push_back(boundRow(*obj));
        return rows;
    }

    // Every document file of the project and its bytes.
    std::map<fs::path, std::string> projectFiles()
    {
        std::map<fs::path, std::string> files{{hmi(), readText(hmi())}};
        for (int w = 0; w < kWindows; ++w)
            files[folder / "window" / windowName(w)] = readText(folder / "window" / windowName(w));
        return files;
    }
};

} // namespace qv::test
