// SelectSceneFactory.cpp: the select screen in use.
#include "scenes/SelectSceneFactory.h"

#include "scenes/SelectScene.h"

engine::Scene* SelectSceneFactory::createScene() { return SelectScene::createScene(); }
