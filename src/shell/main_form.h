// The main window's widgets, by the names the game uses for them. Their places, looks and stacking are set
// by the window design; the window view shows the fight on them.
#pragma once

#include <array>

#include "engine/rules.h"
#include "forms/form.h"
#include "forms/timer.h"
#include "forms/widget.h"

namespace shell {

// The window's outer heights in twips: the picture alone during loading, with the links strip on the title
// screen, with the status panel in play.
inline constexpr int LoadingHeightTwips = 5775;
inline constexpr int TitleHeightTwips = 6255;
inline constexpr int PlayHeightTwips = 7125;

struct MainForm : forms::Form {
  MainForm() : forms::Form("Form1") {}

  // The links strip below the title picture.
  forms::PictureBox LinksBox{"LinksBox"};
  forms::Label FreewareNotice{"Label16"};
  forms::Label HomePageIntro{"Label3"};
  forms::Label HomePageLink{"Label4"};
  forms::Label EmailIntro{"Label5"};
  forms::Label EmailLink{"Label6"};

  // The picture area of the play screens and its play-by-play line.
  forms::PictureBox PlayArea{"PlayArea"};
  forms::Label InfoText{"InfoText"};

  // Hidden holders of the five years' scenes.
  std::array<forms::PictureBox, 5> ScenePic{forms::PictureBox{"ScenePic(0)"}, forms::PictureBox{"ScenePic(1)"},
                                            forms::PictureBox{"ScenePic(2)"}, forms::PictureBox{"ScenePic(3)"},
                                            forms::PictureBox{"ScenePic(4)"}};

  // The life-bar animation; its very first tick runs the one-time loading.
  forms::Timer LifeBarTimer{"Timer1"};

  // The status panel: year, score, life bars and the action list (the six moves, then "Quit Playing",
  // "Try Again" and "DONE" of the end screens).
  forms::PictureBox StatBox{"StatBox"};
  std::array<forms::Label, 9> Actions{forms::Label{"Action(0)"}, forms::Label{"Action(1)"}, forms::Label{"Action(2)"},
                                      forms::Label{"Action(3)"}, forms::Label{"Action(4)"}, forms::Label{"Action(5)"},
                                      forms::Label{"Action(6)"}, forms::Label{"Action(7)"}, forms::Label{"Action(8)"}};
  forms::Label& Action(engine::Move move) { return Actions[engine::ActionIndex(move)]; }
  const forms::Label& Action(engine::Move move) const { return Actions[engine::ActionIndex(move)]; }
  forms::Label ActionPrompt{"Label13"};
  forms::Label ScoreNum{"ScoreNum"};
  forms::Label ScoreCaption{"Label11"};
  forms::Label LevelNum{"LevelNum"};
  forms::Label YearCaption{"Label9"};
  forms::Shape PlayerLife{"PlayerLife"};
  forms::Shape MorvaneLife{"MorvaneLife"};
  forms::Label PlayerLifeCaption{"Label8"};
  forms::Label MorvaneLifeCaption{"Label7"};
  forms::Shape MorvaneLifeBackdrop{"Shape2"};
  forms::Shape PlayerLifeBackdrop{"Shape3"};
  forms::Shape MoveListFrame{"Shape1"};
  forms::Shape LifeBarsFrame{"Shape4"};

  // The step sequencer of the fight, and the music's 60-second restart.
  forms::Timer StepTimer{"Timer2"};
  forms::Timer MusicTimer{"Timer3"};

  // Hidden holders of the game-over and victory pictures.
  forms::PictureBox OverPic{"OverPic"};

  // The title menu and its settings.
  forms::CommandButton StartNewGame{"Command1"};
  forms::CommandButton ContinueGame{"Command3"};
  forms::CommandButton InstructionsButton{"Command2"};
  forms::CommandButton ExitGame{"Command4"};
  forms::CheckBox MusicEnabled{"MusicEnabled"};
  forms::CheckBox SoundEnabled{"SoundEnabled"};
  forms::CheckBox FastMessage{"FastMessage"};
  forms::PictureBox WinPic{"WinPic"};

  // The loading banner (white over its black shadow), the settings heading and the version line.
  forms::Label LoadingBanner{"Label2"};
  forms::Label LoadingShadow{"Label1"};
  forms::Label SettingsCaption{"Label12"};
  forms::Label VersionCaption{"Label10"};
};

}  // namespace shell
