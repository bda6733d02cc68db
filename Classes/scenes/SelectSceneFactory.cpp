// SelectSceneFactory.cpp: the select screen in use: the stand-in list for now.
#include "scenes/SelectSceneFactory.h"

#include "scenes/SelectPlaceholderScene.h"

engine::Scene* SelectSceneFactory::createScene() { return SelectPlaceholderScene::createScene(); }
