Shader "QXN2/QXN2_UI_Default" {
  Properties { _MainTex ("Texture", 2D) = "white" {} }
  SubShader { Tags { "Queue" = "Transparent" } Pass { Blend SrcAlpha OneMinusSrcAlpha } }
}
