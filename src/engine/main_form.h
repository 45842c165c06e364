// The main window's widgets, by the names the game uses for them. Their places, looks and stacking are
// set by the window design in the shell; the game reads and writes them here.
#pragma once

#include <array>

#include "forms/form.h"
#include "forms/timer.h"
#include "forms/widget.h"

struct MainForm : forms::Form {
  MainForm() : forms::Form("Form1") {}

  // The links strip below the title picture.
  forms::PictureBox LinksBox{"LinksBox"};
  forms::Label Label16{"Label16"};
  forms::Label Label3{"Label3"};
  forms::Label Label4{"Label4"};
  forms::Label Label5{"Label5"};
  forms::Label Label6{"Label6"};

  // The picture area of the play screens and its play-by-play line.
  forms::PictureBox PlayArea{"PlayArea"};
  forms::Label InfoText{"InfoText"};

  // Hidden holders of the five years' scenes.
  std::array<forms::PictureBox, 5> ScenePic{forms::PictureBox{"ScenePic(0)"}, forms::PictureBox{"ScenePic(1)"},
                                            forms::PictureBox{"ScenePic(2)"}, forms::PictureBox{"ScenePic(3)"},
                                            forms::PictureBox{"ScenePic(4)"}};

  // The life-bar animation; its very first tick runs the one-time loading.
  forms::Timer Timer1{"Timer1"};

  // The status panel: year, score, life bars and the move labels.
  forms::PictureBox StatBox{"StatBox"};
  std::array<forms::Label, 9> Action{forms::Label{"Action(0)"}, forms::Label{"Action(1)"}, forms::Label{"Action(2)"},
                                     forms::Label{"Action(3)"}, forms::Label{"Action(4)"}, forms::Label{"Action(5)"},
                                     forms::Label{"Action(6)"}, forms::Label{"Action(7)"}, forms::Label{"Action(8)"}};
  forms::Label Label13{"Label13"};
  forms::Label ScoreNum{"ScoreNum"};
  forms::Label Label11{"Label11"};
  forms::Label LevelNum{"LevelNum"};
  forms::Label Label9{"Label9"};
  forms::Shape PlayerLife{"PlayerLife"};
  forms::Shape MorvaneLife{"MorvaneLife"};
  forms::Label Label8{"Label8"};
  forms::Label Label7{"Label7"};
  forms::Shape Shape2{"Shape2"};
  forms::Shape Shape3{"Shape3"};
  forms::Shape Shape1{"Shape1"};
  forms::Shape Shape4{"Shape4"};

  // The step sequencer of the fight, and the music's 60-second restart.
  forms::Timer Timer2{"Timer2"};
  forms::Timer Timer3{"Timer3"};

  // Hidden holders of the game-over and victory pictures.
  forms::PictureBox OverPic{"OverPic"};

  // The title menu and its settings.
  forms::CommandButton Command1{"Command1"};
  forms::CommandButton Command3{"Command3"};
  forms::CommandButton Command2{"Command2"};
  forms::CommandButton Command4{"Command4"};
  forms::CheckBox MusicEnabled{"MusicEnabled"};
  forms::CheckBox SoundEnabled{"SoundEnabled"};
  forms::CheckBox FastMessage{"FastMessage"};
  forms::PictureBox WinPic{"WinPic"};

  // The loading banner (white over its black shadow), the settings heading and the version line.
  forms::Label Label2{"Label2"};
  forms::Label Label1{"Label1"};
  forms::Label Label12{"Label12"};
  forms::Label Label10{"Label10"};
};
