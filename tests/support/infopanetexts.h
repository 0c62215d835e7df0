// The texts of the program's information pane, in the order of its items.
#pragma once
#include "base/contcampo.h"
#include "shell/appglobals.h"
#include "shell/infowindow.h"

#include <string>
#include <vector>

inline std::vector<std::string> InfoPaneTexts() {
    std::vector<std::string> texts;
    GetInfoWindow()->GetItems().ForEachRecord([&texts](const ContCampo& item) {
        CStringA text;
        item.GetField(InfoWindow::TagText, text);
        texts.emplace_back(text.View());
        return true;
    });
    return texts;
}
