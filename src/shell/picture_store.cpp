// The picture store's design: seven holders, three to a row, each stretching its picture for display.
#include "shell/picture_store.h"

#include "shell/main_window.h"

namespace shell {

namespace {
const char* const PictureNames[7] = {"1996", "1997", "1998", "1999", "2000", "gameover", "victory"};
}

PictureStore::PictureStore() : forms::Form("PicForm") {
  Caption = "Form2";
  Width = 6780;
  for (int i = 0; i < 7; ++i) {
    forms::Image& holder = Pictures[i];
    holder.Left = forms::Px(2280 * (i % 3));
    holder.Top = forms::Px(2040 * (i / 3));
    holder.Width = forms::Px(2280);
    holder.Height = forms::Px(2040);
    holder.Stretch = true;
    holder.Picture = LoadDesignPictureWhenDrawn(PictureNames[i]);
    Add(holder);
  }
}

}  // namespace shell
